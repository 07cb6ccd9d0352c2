#pragma once
// Linux pieces that the platform operations are built from, exposed so that tests can drive them
// with their own paths and environment.

#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::piattaforma {

// In XDG_RUNTIME_DIR when it is set and a folder of this user that nobody else may write, else in
// the data folder: a lock in a folder others can write could be taken or planted by them.
std::filesystem::path percorso_blocco_istanza();
// Opens the lock file (created owner-only when missing; a symbolic link in its place is refused),
// takes an exclusive non-blocking flock and writes the process id. True when another copy holds
// it; throws platform::ErroreIstanza when it cannot be opened or locked for any other reason.
bool prendi_blocco_istanza(const std::filesystem::path& file);
// Removes the lock file this process holds (the lock stays held until the process ends), and the
// socket at `socket` when it is a socket of this user. A copy that starts meanwhile makes a new
// lock file: prendi_blocco_istanza never trusts a lock taken on a file that is no longer there.
void rilascia_blocco_istanza(const std::filesystem::path& socket) noexcept;

// $XDG_CONFIG_HOME (when set and not empty) or ~/.config.
std::filesystem::path cartella_config_xdg();
std::filesystem::path percorso_voce_autostart();
// The executable's full path in double quotes, a space and --tray, escaped for a desktop entry.
std::string comando_avvio(const std::filesystem::path& eseguibile);
// The six-line desktop entry that starts the program at login.
std::string voce_desktop(const std::filesystem::path& eseguibile);

// Appends one debug line to `file`, serialised with every other writer of the process. The file is
// created owner-only (and made so when it is this user's and looser); a symbolic link in its place
// is not followed, and the line is then dropped.
void scrivi_riga_debug(const std::filesystem::path& file, std::string_view categoria,
                       std::string_view messaggio) noexcept;
// The debug log's file: VOCARA_DEBUG_FILE's value when set and not empty, else vocara_debug.log in
// the user's data folder (never a shared folder such as /tmp).
std::filesystem::path percorso_log_debug(const char* variabile);

// The current locale's name, else LANG, else LC_ALL ("C" and "POSIX" count as no name).
std::string nome_locale_da_ambiente();

}  // namespace vocara::piattaforma
