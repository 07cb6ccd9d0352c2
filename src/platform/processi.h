#pragma once
// Starting other programs: always with an argument list, never through a shell, and never
// blocking the caller beyond a time limit.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vocara::platform {

// Full path of a program found on the search path (PATH), or nothing.
std::optional<std::filesystem::path> trova_programma(const std::string& nome);

// Starts a program that outlives this one: no inherited descriptors (standard streams on the null
// device), detached from the terminal, never waited for. Throws std::system_error when it cannot
// be started (program missing or not executable).
void avvia_distaccato(const std::string& programma, const std::vector<std::string>& argomenti);

// Opens an address in the user's default browser (xdg-open on Linux), the address passed as one
// argument. Whether a browser really opened is not known; false when nothing could be started.
bool apri_nel_browser(const std::string& indirizzo) noexcept;

}  // namespace vocara::platform
