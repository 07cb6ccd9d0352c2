// SHA-256 on Windows: CNG (bcrypt.dll), part of every Windows since Vista.
#include "platform/sha256.h"

#include <algorithm>
#include <stdexcept>

#include "platform/windows/win32_comune.h"

#include <bcrypt.h>

namespace vocara::platform {

struct Sha256::Stato {
  BCRYPT_ALG_HANDLE algoritmo = nullptr;
  BCRYPT_HASH_HANDLE calcolo = nullptr;
  ~Stato() {
    if (calcolo) BCryptDestroyHash(calcolo);
    if (algoritmo) BCryptCloseAlgorithmProvider(algoritmo, 0);
  }
};

Sha256::Sha256() : stato_(std::make_unique<Stato>()) {
  if (BCryptOpenAlgorithmProvider(&stato_->algoritmo, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0 ||
      BCryptCreateHash(stato_->algoritmo, &stato_->calcolo, nullptr, 0, nullptr, 0, 0) < 0) {
    throw std::runtime_error("SHA-256 non disponibile");
  }
}

Sha256::~Sha256() = default;

void Sha256::aggiungi(const void* dati, std::size_t n) {
  // BCryptHashData takes at most 4 GiB at a time.
  auto* p = static_cast<PUCHAR>(const_cast<void*>(dati));
  while (n > 0) {
    const ULONG parte = static_cast<ULONG>(std::min<std::size_t>(n, 1u << 30));
    if (BCryptHashData(stato_->calcolo, p, parte, 0) < 0) {
      throw std::runtime_error("SHA-256: calcolo fallito");
    }
    p += parte;
    n -= parte;
  }
}

std::array<std::uint8_t, 32> Sha256::risultato() {
  std::array<std::uint8_t, 32> digest{};
  if (BCryptFinishHash(stato_->calcolo, digest.data(), static_cast<ULONG>(digest.size()), 0) < 0) {
    throw std::runtime_error("SHA-256: calcolo fallito");
  }
  return digest;
}

}  // namespace vocara::platform
