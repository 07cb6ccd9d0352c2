#pragma once
// Service notices: a message from the maker about things unforeseeable at build time, shown once
// per new notice. Almost always there is none.

#include <optional>
#include <string>

#include "account/servizio.h"
#include "core/configurazione.h"

namespace vocara::avviso {

using Json = nlohmann::ordered_json;

// Sent as the platform by every copy, Linux included.
inline constexpr const char* PIATTAFORMA = "windows";

// The notice of an answer of GET /v1/config that still has to be shown, given the read marker
// (absent when no notice was read yet).
std::optional<Json> da_mostrare(const Json& risposta, const Json& avviso_visto);

// Asks the service; any failure gives nothing, silently.
std::optional<Json> chiedi(const config::Configurazione& config, const std::string& lingua,
                           const std::string& versione);

// Stores the notice's id as the read marker (0 without one). The caller saves the configuration.
void segna_letto(config::Configurazione& config, const Json& avviso);

}  // namespace vocara::avviso
