#pragma once
// The user's settings: one JSON object in config.json, read once at start-up into the one record
// (core/configurazione.h) that the whole program shares: its defaults, repairs and migrations.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/configurazione.h"
#include "platform/sistema.h"

namespace vocara::config {

// config.json cannot be used: its text names the file and the problem. The file is left untouched.
class ErroreConfig : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// CONFIG_DEFAULT: the keys of a new file, in this order.
const Json& config_default();

struct OpzioniCarica {
  // Interface language for a new file (called only when the file does not exist yet).
  std::function<std::string()> lingua_rilevata;
  // The "coding" mode is not offered on Windows.
  bool windows = platform::WINDOWS;
};

// Reads config.json with its repairs and migrations, writing nothing unless the file is new.
// Throws ErroreConfig when the file is not usable.
std::unique_ptr<Configurazione> carica_config(const std::filesystem::path& percorso,
                                              const OpzioniCarica& opzioni);
void salva_config(const Configurazione& config);

// The interface language that config.json holds, read without writing anything (a second copy
// speaks in the language of the one that runs); the detected one when there is no file yet, as a
// new file would get, and when the file cannot be used.
std::string lingua_salvata(const std::filesystem::path& percorso, const OpzioniCarica& opzioni);

// The record that the text of a config.json holds, repaired and migrated. Throws ErroreConfig
// naming `percorso`.
Json leggi_config(std::string_view testo, bool windows, const std::filesystem::path& percorso);

// The record as it would be read from `dati`: the repairs and migrations alone. Throws
// ErroreConfig.
Json ripara(Json dati, bool windows, const std::filesystem::path& percorso);

}  // namespace vocara::config
