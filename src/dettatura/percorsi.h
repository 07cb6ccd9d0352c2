#pragma once
// Where the user's data lives. The paths are computed once at program initialisation and never
// change while the program runs.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vocara::percorsi {

struct Percorsi {
  std::filesystem::path cartella_app;   // folder of the executable
  std::filesystem::path cartella_dati;  // per-user data folder
  std::filesystem::path config;         // PERCORSO_CONFIG
  std::filesystem::path storia;         // PERCORSO_STORIA
  std::filesystem::path log_errori;     // PERCORSO_LOG_ERRORI
  // The takes: each one a file of its own until its dictation is done, the ones kept for a retry
  // included, so that they survive a restart. Owner-only, like the data folder around it.
  std::filesystem::path dettati;
};

inline constexpr const char* NOME_CARTELLA_DETTATI = "dettati";

// The data folder cannot be had: the text names it and the reason. The program stops rather than
// put the user's keys anywhere else.
class ErroreCartellaDati : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::filesystem::path cartella_app();

// $XDG_CONFIG_HOME/Vocara (or ~/.config/Vocara), created with its parents and owner-only access.
// Throws ErroreCartellaDati when it cannot be created or the system names no folder for it: the
// program folder never serves instead, since it may be shared, read-only or carried elsewhere.
std::filesystem::path cartella_dati();

// Copies config.json and storia.json from the program folder to the data folder when the data
// folder lacks them, keeping their modification time. Failures are skipped silently.
void migra_dati_vecchi(const std::filesystem::path& cartella_app,
                       const std::filesystem::path& cartella_dati);

// Program initialisation: data folder, carry-over of old files, the paths. Throws
// ErroreCartellaDati.
Percorsi inizializza();

// What the start finds and puts right, once this copy holds the single-instance lock: the data
// and takes folders made owner-only again and the private files owner-only (settings a user or a
// copy loosened), and the temporary copies a write cut short left behind removed. Returns one
// line per thing done, for the activity log.
std::vector<std::string> metti_in_ordine(const Percorsi& p);

// Two-letter interface language from a locale name ("de_AT.UTF-8" gives "de"); "en" for anything
// that is not one of the six languages chosen automatically (Hindi is offered, never detected).
std::string lingua_da_locale(const std::string& nome_locale);
std::string lingua_rilevata();

}  // namespace vocara::percorsi
