// Random bytes on Windows: CNG's system-preferred generator (bcrypt.dll).
#include "platform/casuale.h"

#include <stdexcept>
#include <vector>

#include "platform/windows/win32_comune.h"

#include <bcrypt.h>

namespace vocara::platform {

std::string esadecimale_casuale(std::size_t byte) {
  std::vector<unsigned char> dati(byte);
  if (BCryptGenRandom(nullptr, dati.data(), static_cast<ULONG>(dati.size()),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
    throw std::runtime_error("generatore casuale del sistema non disponibile");
  }
  static constexpr char CIFRE[] = "0123456789abcdef";
  std::string testo;
  for (const unsigned char b : dati) {
    testo += CIFRE[b >> 4];
    testo += CIFRE[b & 0xF];
  }
  return testo;
}

}  // namespace vocara::platform
