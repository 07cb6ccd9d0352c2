#pragma once
// AI processing of a text on the own-key route: `ripulisci` sends the instructions of prompt.h and
// the dictated text to one of five language-model providers with the user's own key, and
// `risposta_non_valida` decides afterwards whether what came back is the processed text at all.
//
// Nothing is caught and nothing is retried here: every failure reaches the caller, whose error
// classification reads its text (a missing key names the "API key", an error status starts with
// its code, a transport failure names the connection or the time-out).

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/http.h"
#include "processing/prompt.h"

namespace vocara::cleanup {

// The Messages API client's time-out, and the pair of the chat-completions calls.
inline constexpr double TIMEOUT_S = 60.0;
inline constexpr http::Tempi TIMEOUT_HTTP_S{5.0, TIMEOUT_S};
inline constexpr int MAX_TOKEN_RISPOSTA = 4096;
inline constexpr std::string_view VERSIONE_ANTHROPIC = "2023-06-01";

// Word roots, in several languages, of a spoken request to translate or summarise.
inline constexpr std::array<std::string_view, 12> RADICI_COMANDO{
    "traduc",  "traduz",   "traduis", "translat", "ubersetz", "übersetz",
    "riassum", "riassunt", "summar",  "resum",    "résum",    "zusammenfass"};

// Modes whose result must still hold the whole text.
inline constexpr std::array<std::string_view, 3> MODALITA_TESTO_INTEGRALE{"nessuna", "pulizia",
                                                                          "riscrivi"};

// Per mode: an answer longer than max(minimo, input length x fattore) characters is not the text.
struct LimiteLunghezza {
  std::string_view modalita;
  std::size_t minimo;
  std::size_t fattore;
};
inline constexpr std::array<LimiteLunghezza, 4> LIMITI_LUNGHEZZA{{
    {"nessuna", 400, 3},
    {"pulizia", 400, 3},
    {"riscrivi", 400, 3},
    {"coding", 2500, 8},
}};

// A failure of this module's own (missing key, unknown provider).
class ErroreElaborazione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Processes `testo` with `provider` ("nessuno", "anthropic", "openai", "groq", "deepseek",
// "qwen"); `cfg_provider` is that provider's record of the configuration, with `api_key` and
// `modello`. Returns the processed text without delimiters, trimmed. "nessuno" returns `testo`
// unchanged without any request. `tempi` is TIMEOUT_HTTP_S except in tests, which shorten it.
std::string ripulisci(std::string_view testo, std::string_view provider,
                      const nlohmann::ordered_json& cfg_provider,
                      const std::vector<std::string>& vocabolario = {},
                      std::string_view modalita = "pulizia", std::string_view lingua_uscita = "",
                      std::string_view stile = "", http::Tempi tempi = TIMEOUT_HTTP_S);

// The processed text of a successful answer of `provider`, as ripulisci returns it. The Messages
// API's text blocks are joined; http::ErroreRisposta when the body is not that protocol's answer.
std::string testo_della_risposta(std::string_view provider, const http::Risposta& risposta);

// Every "<dettato>" and "</dettato>" removed, then white space trimmed at both ends.
std::string senza_delimitatori(std::string_view risposta);

// Whether the model's input held a request to translate or summarise that its answer lost.
bool comando_eseguito(std::string_view originale, std::string_view risultato);

// True when the answer must be discarded: empty, a vanished request, or far too long for the mode.
bool risposta_non_valida(std::string_view originale, std::string_view risultato,
                         std::string_view modalita, std::string_view lingua_uscita = "");

}  // namespace vocara::cleanup
