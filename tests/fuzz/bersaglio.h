#pragma once
// What every fuzz target shares: the input as text, a promise checked on every input (a broken one
// stops the run like a crash, so libFuzzer keeps the input that broke it), and a private folder for
// the targets that go through real files.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "comune/cartella_temporanea.h"

namespace vocara::fuzz {

inline std::string_view come_testo(const std::uint8_t* dati, std::size_t n) {
  return {reinterpret_cast<const char*>(dati), n};
}

inline void promessa(bool mantenuta, const char* quale) {
  if (mantenuta) return;
  std::fprintf(stderr, "promessa non mantenuta: %s\n", quale);
  std::abort();
}

// A failure text must name the problem in the program's own words: the JSON library's messages
// carry error numbers that the error classification would read as status codes.
inline void testo_del_programma(const std::exception& e) {
  promessa(std::string_view(e.what()).find("json.exception") == std::string_view::npos,
           "the JSON library's own message reached a failure text");
}

// One folder for the whole run, emptied before every input.
inline const std::filesystem::path& cartella_vuota() {
  static test::CartellaTemporanea cartella;
  std::error_code ec;
  for (const auto& voce : std::filesystem::directory_iterator(cartella.percorso(), ec))
    std::filesystem::remove_all(voce.path(), ec);
  return cartella.percorso();
}

}  // namespace vocara::fuzz
