#pragma once
// Linux pieces that the platform operations are built from, exposed so that tests can drive them
// with their own paths and environment.

#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::piattaforma {

// XDG_RUNTIME_DIR when set and not empty, else the system's temporary folder.
std::filesystem::path percorso_blocco_istanza();
// Opens (creating or emptying) the lock file, takes an exclusive non-blocking flock and writes the
// process id. True when another copy holds it, or when the file cannot be opened or locked.
bool prendi_blocco_istanza(const std::filesystem::path& file);

// $XDG_CONFIG_HOME (when set and not empty) or ~/.config.
std::filesystem::path cartella_config_xdg();
std::filesystem::path percorso_voce_autostart();
// The executable's full path in double quotes, a space and --tray, escaped for a desktop entry.
std::string comando_avvio(const std::filesystem::path& eseguibile);
// The six-line desktop entry that starts the program at login.
std::string voce_desktop(const std::filesystem::path& eseguibile);

// Appends one debug line to `file`, serialised with every other writer of the process.
void scrivi_riga_debug(const std::filesystem::path& file, std::string_view categoria,
                       std::string_view messaggio) noexcept;

// The current locale's name, else LANG, else LC_ALL ("C" and "POSIX" count as no name).
std::string nome_locale_da_ambiente();

}  // namespace vocara::piattaforma
