#include "aggiornamenti/impronta.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vocara::aggiornamenti {

std::string sha256_file(const std::filesystem::path& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  if (!f) throw std::runtime_error("impossibile leggere " + percorso.string());
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 non disponibile");
  }
  std::vector<char> blocco(BLOCCO_DOWNLOAD);
  while (f) {
    f.read(blocco.data(), static_cast<std::streamsize>(blocco.size()));
    if (f.gcount() > 0)
      EVP_DigestUpdate(ctx.get(), blocco.data(), static_cast<std::size_t>(f.gcount()));
  }
  if (f.bad()) throw std::runtime_error("impossibile leggere " + percorso.string());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int lunghezza = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &lunghezza);
  static constexpr char CIFRE[] = "0123456789abcdef";
  std::string esadecimale;
  for (unsigned int i = 0; i < lunghezza; ++i) {
    esadecimale += CIFRE[digest[i] >> 4];
    esadecimale += CIFRE[digest[i] & 0xF];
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
