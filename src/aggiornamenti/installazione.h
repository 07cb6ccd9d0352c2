#pragma once
// Starting the installation of a verified installer. The installation runs outside the program,
// which ends at once and comes back updated.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::aggiornamenti {

// What installing needs from the system, injectable so that tests see the exact program and
// arguments that would start, without running a package manager.
struct Sistema {
  // Starts a program detached from this one (its own session, no inherited files); throws when it
  // cannot start.
  std::function<void(const std::string& programma, const std::vector<std::string>& argomenti)>
      avvia;
  // True when a program is found on the search path.
  std::function<bool(const std::string& programma)> esiste;
  // Ends this process at once with status 0, without the usual shutdown.
  std::function<void()> termina;
  // The APPIMAGE environment variable ("" when unset).
  std::string appimage;
  bool windows = false;
};

Sistema sistema_reale();

// A shell script started detached with its arguments only as positional parameters: `setsid sh -c
// SCRIPT _ ARGS...`, or `sh -c SCRIPT _ ARGS...` in a new process group when setsid is missing.
void avvia_script(const Sistema& sistema, const std::string& script,
                  const std::vector<std::string>& argomenti);

// Starts the installer and ends the process; a failure to start reaches the caller as an
// exception whose text tells the user what to do. The file must already have been verified and sit
// where nobody else can change it.
void installa(const std::filesystem::path& percorso_setup, const Sistema& sistema);

// The same for an installer that waited, maybe for hours, for the user's click: it must be this
// user's own file (not a link, writable by nobody else) in an owner-only folder. It is copied
// beside itself while its SHA-256 is checked once more against the manifest's, and the copy is
// what starts, with the administrator's rights for a Debian package. A file that no longer
// matches is deleted (the next check downloads it again) and the installation fails with
// "impronta SHA-256 del setup non corrispondente".
void installa(const std::filesystem::path& percorso_setup, std::string_view sha256_atteso,
              const Sistema& sistema);
void installa(const std::filesystem::path& percorso_setup, std::string_view sha256_atteso);

}  // namespace vocara::aggiornamenti
