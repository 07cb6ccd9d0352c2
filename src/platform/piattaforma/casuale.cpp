#include "platform/casuale.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace vocara::platform {

std::string esadecimale_casuale(std::size_t byte) {
  std::vector<unsigned char> dati(byte);
  if (RAND_bytes(dati.data(), static_cast<int>(dati.size())) != 1) {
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
