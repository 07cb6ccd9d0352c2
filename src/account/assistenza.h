#pragma once
// Support tickets: opening one (also without sign-in, so that someone who cannot sign in can
// still ask for help), listing the account's tickets, replying to one.

#include <optional>
#include <string>

#include "account/servizio.h"

namespace vocara::account {

// The system name sent with a ticket: "windows" on Windows, "linux" on Linux.
std::string_view piattaforma_ticket();

// The first line with text of the trimmed message, cut to its first 60 characters.
std::string oggetto_ticket(const std::string& messaggio);

// POST /v1/assistenza. The bearer header goes only with a non-empty token; `dettatura` is sent
// only when given.
Json apri_ticket(const std::string& email, const std::string& messaggio,
                 const std::string& categoria, const std::string& versione,
                 const std::string& token = "",
                 const std::optional<Json>& dettatura = std::nullopt);
Json richieste_assistenza(const std::string& token);
Json rispondi_assistenza(const std::string& token, long long numero, const std::string& testo);

}  // namespace vocara::account
