#pragma once
// Facts about the running system. This is the one place that asks which system the program was
// built for: every other module takes its answer from here, and a rule that differs between the
// systems takes a flag whose default is WINDOWS, so that a test can run the other system's rule.

#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::platform {

#ifdef _WIN32
inline constexpr bool WINDOWS = true;
#else
inline constexpr bool WINDOWS = false;
#endif

// "windows" or "linux": the system's name as the account service and the support tickets know it.
constexpr std::string_view nome_sistema() {
  return WINDOWS ? "windows" : "linux";
}

// The folder that holds the user's per-program data folders: %APPDATA% on Windows;
// $XDG_CONFIG_HOME, or ~/.config when it is unset or empty, on Linux. Empty when the system gives
// none (no APPDATA, no HOME).
std::filesystem::path cartella_dati_utente();

// The folder that holds the user's per-program caches, kept on this machine only:
// %LOCALAPPDATA% on Windows; $XDG_CACHE_HOME, or ~/.cache when it is unset or empty, on Linux.
// Empty when the system gives none.
std::filesystem::path cartella_cache_utente();

// Full path of the program's executable.
std::filesystem::path percorso_eseguibile();

// Name of the user's interface locale, for example "de_AT.UTF-8" (Linux) or "de-AT" (Windows);
// empty when the system gives none.
std::string nome_locale_sistema();

// Sets the memory allocator's rules for a process that runs all day; called once, first thing.
// On Linux, glibc raises its threshold for mapping a block of its own each time such a block is
// freed, so after the first answer of a megabyte every later one lands in the threads' heaps,
// which keep it: a thousand dictations grew the process by 20 MiB. The threshold stays fixed.
void regola_memoria();

}  // namespace vocara::platform
