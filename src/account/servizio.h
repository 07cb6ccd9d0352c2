#pragma once
// Client of the Vocara account service: sign-up and sign-in, the service route for transcription
// and processing, the account's copy of the dictionary and the Home content. The module holds no
// state: every call that needs the token receives it. Nothing is caught here and nothing retried.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/http.h"

namespace vocara::account {

using Json = nlohmann::ordered_json;

inline constexpr double TIMEOUT_CONNESSIONE_S = 5.0;
inline constexpr http::Tempi TIMEOUT_ACCOUNT_S{TIMEOUT_CONNESSIONE_S, 15.0};
inline constexpr http::Tempi TIMEOUT_DETTATURA_S{TIMEOUT_CONNESSIONE_S, 120.0};

// Status 401: sign-in expired or token not valid.
class NonAutorizzato : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Status 429 on transcription or processing: the account's allowance is used up.
class LimiteRaggiunto : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The service's base address (URL_API) followed by `percorso`.
std::string indirizzo_api(std::string_view percorso);

// The JSON call: POST with the record as body, the bearer header only for a non-empty token.
// 401 gives NonAutorizzato with the service's `detail` (or "login scaduto"); any other status of
// 400 or more an http::ErroreStato. Returns the answer read as JSON.
Json post_json(std::string_view percorso, const Json& corpo, const std::string& token = "");

// The answer of a GET with the bearer header (401 gives NonAutorizzato "login scaduto").
Json get_json(std::string_view percorso, const std::string& token, http::Parametri query = {});

std::string registra(const std::string& email, const std::string& password,
                     const std::string& nome = "", const std::string& cognome = "");
std::string accedi(const std::string& email, const std::string& password);

// The answer record, its `testo` trimmed. `tempi` is TIMEOUT_DETTATURA_S except in tests;
// `al_primo_byte` hears the answer start.
Json trascrivi(const std::string& token, const std::filesystem::path& percorso_wav,
               const std::string& lingua = "", http::Tempi tempi = TIMEOUT_DETTATURA_S,
               const http::AlPrimoByte& al_primo_byte = {});

struct Ripulito {
  std::string testo;  // as received, not trimmed
  bool scartato = false;
};
Ripulito ripulisci(const std::string& token, const std::string& testo,
                   const std::vector<std::string>& vocabolario,
                   const std::string& modalita = "pulizia", const std::string& lingua_uscita = "",
                   const std::string& stile = "", const std::string& istruzione = "",
                   const std::string& sorgente = "", http::Tempi tempi = TIMEOUT_DETTATURA_S);

// The readers of the answers, apart from the calls so that any body can be put to them. Each throws
// http::ErroreRisposta when the body is not JSON or lacks what the call needs.
// A transcription's record, its `testo` a text and trimmed.
Json trascrizione_della_risposta(const http::Risposta& risposta);
Ripulito ripulito_della_risposta(const http::Risposta& risposta);
// The `token` of a sign-up or sign-in.
std::string token_della_risposta(const Json& risposta);
// Transcription and processing: 429 gives LimiteRaggiunto with the service's `detail` (or "quota
// esaurita"), 401 NonAutorizzato, any other status of 400 or more an http::ErroreStato.
void verifica_dettatura(const http::Risposta& risposta);

Json dizionario_scarica(const std::string& token);
Json dizionario_salva(const std::string& token, const std::vector<std::string>& parole);
// The account's word list: the texts of `parole`, other items ignored.
std::vector<std::string> parole_del_dizionario(const Json& risposta);

Json vetrina(const std::string& token, const std::string& lingua = "it");

}  // namespace vocara::account
