#pragma once
// The Support page's rules: what a ticket may be sent with, the text it carries (with the optional
// excerpt of the session log, never a secret of the configuration), the record of a reported
// dictation and how it is summed up on screen, and the ticket list as the page draws it.

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "dettatura/storia.h"

namespace vocara::gui {

inline constexpr std::size_t RIGHE_REGISTRO_TICKET = 30;
inline constexpr std::size_t MIN_CARATTERI_TICKET = 10;
inline constexpr std::string_view INTESTAZIONE_REGISTRO = "--- registro tecnico ---";
// A configured value shorter than this is no credential worth hiding, and hiding it would mangle
// every word that contains it.
inline constexpr std::size_t MIN_CARATTERI_SEGRETO = 8;
inline constexpr std::string_view SEGRETO_NASCOSTO = "[nascosto]";

struct Categoria {
  std::string_view codice;  // sent with the ticket
  std::string_view chip;    // catalogue key of its chip
};
inline constexpr std::array<Categoria, 3> CATEGORIE = {{
    {"problema", "assist_chip_problema"},
    {"feedback", "assist_chip_idea"},
    {"grazie", "assist_chip_grazie"},
}};
inline constexpr std::string_view CATEGORIA_PROBLEMA = "problema";

// Contains "@", a "." after its last "@", and is longer than 4 characters.
bool email_valida(std::string_view email);
// At least MIN_CARATTERI_TICKET characters once trimmed.
bool messaggio_sufficiente(std::string_view messaggio);

// The ticket's text: the message, and when the log is attached an empty line, the header line and
// the last RIGHE_REGISTRO_TICKET lines of the session log.
std::string testo_ticket(std::string_view messaggio, bool con_registro,
                         const std::deque<std::string>& righe_log);

// Every credential the configuration holds (provider API keys, the account token, any password or
// secret), for `senza_segreti`.
std::vector<std::string> segreti_della_config(const nlohmann::ordered_json& config);
// `testo` with every occurrence of each secret replaced by SEGRETO_NASCOSTO.
std::string senza_segreti(std::string testo, std::vector<std::string> segreti);

// The `dettatura` record of a reported history entry.
nlohmann::ordered_json record_dettatura(const storia::Voce& voce);
// Language, processing, style and output language of an entry as the user sees them, joined with
// " · " (engine names never appear). Texts from the catalogue in the interface language.
std::string riassunto_opzioni(const storia::Voce& voce);

// An ISO date-time as the conversation shows it: "T" becomes a space, cut to the minute.
std::string quando_leggibile(std::string_view quando);

struct MessaggioTicket {
  bool da_assistenza = false;
  std::string quando;
  std::string testo;
};
struct Ticket {
  long long numero = 0;
  std::string oggetto;
  std::string stato;  // "aperto" when the service sent none
  std::vector<MessaggioTicket> messaggi;
};
// The `ticket` list of the service's answer; entries that are not records are left out.
std::vector<Ticket> leggi_ticket(const nlohmann::ordered_json& lista);
// The catalogue key of a status badge.
std::string chiave_stato(std::string_view stato);

}  // namespace vocara::gui
