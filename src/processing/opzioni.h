#pragma once
// The modes and styles the interface offers, with their labels. The lists belong to the account
// service (GET /v1/config, labels already in the interface language) and are cached in the
// configuration for 12 hours; without a usable cache the built-in lists are shown, translated.

#include <functional>
#include <string>
#include <vector>

#include "core/configurazione.h"
#include "platform/sistema.h"

namespace vocara::opzioni {

using Json = nlohmann::ordered_json;

inline constexpr double ORE_VALIDITA_CACHE = 12.0;

struct Voce {
  std::string nome;       // stored in the configuration
  std::string etichetta;  // shown
  bool stile = false;     // modes: whether a style applies
  bool operator==(const Voce&) const = default;
};

// The interface text of a catalogue key in the current language, or "" when the catalogue has no
// such key.
using Testi = std::function<std::string(const std::string& chiave)>;

// Everything that decides which list is shown.
struct Contesto {
  std::string lingua;  // current interface language
  Testi testi;
  bool windows = platform::WINDOWS;
};

// The built-in lists, labels untranslated.
const std::vector<Voce>& modalita_riserva();
const std::vector<Voce>& stili_riserva();

// The cache record to store from an answer of GET /v1/config, or nothing when the answer is not
// usable (not a record, lists missing or empty once entries without `nome` are dropped).
std::optional<Json> cache_da_risposta(const Json& risposta, const std::string& lingua,
                                      double quando);

// Downloads the lists and stores them in the configuration's `opzioni` (one assignment of a whole
// record); true when new lists were stored. Never fails. Does not save the file.
bool aggiorna(config::Configurazione& config, const std::string& lingua);

bool scaduta(const config::Configurazione& config, const std::string& lingua, double adesso);
bool scaduta(const config::Configurazione& config, const std::string& lingua);

std::vector<Voce> modalita(const config::Configurazione& config, const Contesto& contesto);
std::vector<Voce> stili(const config::Configurazione& config, const Contesto& contesto);
bool con_stile(const config::Configurazione& config, const Contesto& contesto,
               const std::string& modo);

}  // namespace vocara::opzioni
