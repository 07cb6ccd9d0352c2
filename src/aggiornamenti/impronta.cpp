#include "aggiornamenti/impronta.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/sha256.h"

namespace vocara::aggiornamenti {

std::string sha256_file(const std::filesystem::path& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) throw std::runtime_error("impossibile leggere " + percorso.string());
  platform::Sha256 calcolo;
  std::vector<char> blocco(BLOCCO_DOWNLOAD);
  while (f) {
    f.read(blocco.data(), static_cast<std::streamsize>(blocco.size()));
    if (f.gcount() > 0) calcolo.aggiungi(blocco.data(), static_cast<std::size_t>(f.gcount()));
  }
  if (f.bad()) throw std::runtime_error("impossibile leggere " + percorso.string());
  const auto digest = calcolo.risultato();
  static constexpr char CIFRE[] = "0123456789abcdef";
  std::string esadecimale;
  for (const std::uint8_t byte : digest) {
    esadecimale += CIFRE[byte >> 4];
    esadecimale += CIFRE[byte & 0xF];
  }
  return esadecimale;
}

bool stessa_impronta(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto basso = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (basso(a[i]) != basso(b[i])) return false;
  }
  return true;
}

}  // namespace vocara::aggiornamenti
