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
#include <utility>

#include "comune/cartella_temporanea.h"
#include "core/http.h"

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

// A successful answer to a POST at `indirizzo` whose body is the input.
inline http::Risposta risposta_riuscita(const std::uint8_t* dati, std::size_t n,
                                        std::string indirizzo) {
  http::Risposta r;
  r.stato = 200;
  r.metodo = http::Metodo::post;
  r.indirizzo = std::move(indirizzo);
  r.corpo = come_testo(dati, n);
  return r;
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
