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

}  // namespace vocara::platform
