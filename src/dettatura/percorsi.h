#pragma once
// Where the user's data lives. The paths are computed once at program initialisation and never
// change while the program runs.

#include <filesystem>
#include <string>

namespace vocara::percorsi {

struct Percorsi {
  std::filesystem::path cartella_app;   // folder of the executable
  std::filesystem::path cartella_dati;  // per-user data folder
  std::filesystem::path config;         // PERCORSO_CONFIG
  std::filesystem::path storia;         // PERCORSO_STORIA
  std::filesystem::path log_errori;     // PERCORSO_LOG_ERRORI
};

std::filesystem::path cartella_app();

// $XDG_CONFIG_HOME/Vocara (or ~/.config/Vocara), created with its parents and owner-only access;
// the program folder when it cannot be created.
std::filesystem::path cartella_dati(const std::filesystem::path& cartella_app);

// Copies config.json and storia.json from the program folder to the data folder when the data
// folder lacks them, keeping their modification time. Failures are skipped silently.
void migra_dati_vecchi(const std::filesystem::path& cartella_app,
                       const std::filesystem::path& cartella_dati);

// Program initialisation: data folder, carry-over of old files, the three paths.
Percorsi inizializza();

// Two-letter interface language from a locale name ("de_AT.UTF-8" gives "de"); "en" for anything
// that is not one of the six languages chosen automatically (Hindi is offered, never detected).
std::string lingua_da_locale(const std::string& nome_locale);
std::string lingua_rilevata();

}  // namespace vocara::percorsi
