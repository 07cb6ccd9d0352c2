#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::aggiornamenti {

inline constexpr std::size_t BLOCCO_DOWNLOAD = 262144;

// SHA-256 of a file as 64 lower-case hexadecimal digits; throws when it cannot be read.
std::string sha256_file(const std::filesystem::path& percorso);
// The same for a file already open, read from where it stands to its end. With `copia`, every
// byte that enters the digest is also written there, so the copy holds exactly what was checked;
// throws when reading or writing fails.
std::string sha256_aperto(std::FILE* file, std::FILE* copia = nullptr);
// Digests compared ignoring case.
bool stessa_impronta(std::string_view a, std::string_view b);

}  // namespace vocara::aggiornamenti
