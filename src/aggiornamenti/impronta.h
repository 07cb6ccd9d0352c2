#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::aggiornamenti {

inline constexpr std::size_t BLOCCO_DOWNLOAD = 262144;

// SHA-256 of a file as 64 lower-case hexadecimal digits; throws when it cannot be read.
std::string sha256_file(const std::filesystem::path& percorso);
// Digests compared ignoring case.
bool stessa_impronta(std::string_view a, std::string_view b);

}  // namespace vocara::aggiornamenti
