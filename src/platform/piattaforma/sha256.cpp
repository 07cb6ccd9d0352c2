#include "platform/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace vocara::platform {

struct Sha256::Stato {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256::Sha256() : stato_(std::make_unique<Stato>()) {
  if (!stato_->ctx || EVP_DigestInit_ex(stato_->ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 non disponibile");
  }
}

Sha256::~Sha256() = default;

void Sha256::aggiungi(const void* dati, std::size_t n) {
  if (n > 0) EVP_DigestUpdate(stato_->ctx.get(), dati, n);
}

std::array<std::uint8_t, 32> Sha256::risultato() {
  std::array<std::uint8_t, 32> digest{};
  unsigned int lunghezza = 0;
  EVP_DigestFinal_ex(stato_->ctx.get(), digest.data(), &lunghezza);
  return digest;
}

}  // namespace vocara::platform
