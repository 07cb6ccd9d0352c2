#pragma once
// SHA-256 from the system's own cryptographic library (OpenSSL's libcrypto on Linux, CNG on
// Windows), fed in pieces so that a large file never sits in memory whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vocara::platform {

class Sha256 {
 public:
  // Throws std::runtime_error when the algorithm is not available.
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void aggiungi(const void* dati, std::size_t n);
  // The digest of everything added; call once.
  std::array<std::uint8_t, 32> risultato();

 private:
  struct Stato;
  std::unique_ptr<Stato> stato_;
};

}  // namespace vocara::platform
