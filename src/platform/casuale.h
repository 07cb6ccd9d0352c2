#pragma once
// Secrets nobody else can guess, from the system's cryptographic random source (OpenSSL's on
// Linux, CNG on Windows).

#include <cstddef>
#include <string>

namespace vocara::platform {

// `byte` random bytes as 2 × `byte` lower-case hexadecimal digits. Throws std::runtime_error when
// the source cannot give them: a guessable value is never handed out instead.
std::string esadecimale_casuale(std::size_t byte);

}  // namespace vocara::platform
