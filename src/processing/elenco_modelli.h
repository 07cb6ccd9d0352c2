#pragma once
// The models each provider lists today, asked of the provider itself, so that Settings offers
// what exists now and not only what was known when this version was built.
//
// Groq, OpenAI and DeepSeek answer the OpenAI-style `GET .../models` (`data[].id`), Anthropic its
// `GET /v1/models` (`data[].id`, paged with `has_more` and `last_id`), Deepgram its
// `GET /v1/models` (`stt[]` and `tts[]`, each with a `canonical_name`). Model Studio (Qwen)
// documents no list on its OpenAI-compatible endpoint, so its built-in list stays.
//
// An answer is kept for a day, in memory and in a file of the cache folder; with no key, no
// answer yet, or an answer older than a day, the built-in list of modelli.h serves instead.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/http.h"

namespace vocara::modelli {

inline constexpr double ORE_VALIDITA_ELENCO = 24.0;
// Anthropic pages its list; a bound on the pages read keeps a looping cursor from going on.
inline constexpr int MAX_PAGINE_ELENCO = 10;

// Whether the program can ask this provider for its models.
bool ha_elenco(std::string_view provider);

// The request for one page of the provider's list; `dopo`: Anthropic's cursor for the next page.
http::Richiesta richiesta_elenco(std::string_view provider, const std::string& chiave,
                                 const std::string& dopo = {});

struct PaginaElenco {
  std::vector<std::string> nomi;  // in the order listed, without repeats
  std::string seguito;            // the cursor of the next page; empty on the last one
};

// The model names of one answer. Groq's models marked `"active": false` and Deepgram's that serve
// only streaming (`"batch": false` in every entry of that name) are left out: no dictation of this
// program could use them. ErroreRisposta when the answer is not of the documented shape.
PaginaElenco leggi_elenco(std::string_view provider, const nlohmann::ordered_json& risposta);

// Whether a listed model fits a section: "stt" a transcription model, "llm" a chat model that the
// program's chat request can use.
bool adatto(std::string_view sezione, std::string_view provider, std::string_view modello);

// Asks the provider for every page of its list (within MAX_PAGINE_ELENCO). Throws what http throws.
std::vector<std::string> chiedi_elenco(std::string_view provider, const std::string& chiave);

// The models offered for a section from a provider's list: those that fit, the built-in ones the
// provider still lists first in their order, then the others by name.
std::vector<std::string> offerti_da_elenco(std::string_view sezione, std::string_view provider,
                                           const std::vector<std::string>& elencati);

// The lists received, each with the time it arrived. Any thread may use it.
class CacheElenchi {
 public:
  // `file`: where the lists are kept across starts (read now); empty: in memory only.
  explicit CacheElenchi(std::filesystem::path file = {});

  // The provider's list when it arrived less than ORE_VALIDITA_ELENCO ago.
  std::optional<std::vector<std::string>> elenco(std::string_view provider, double adesso_s) const;
  // Stores a list and writes the file (a failed write is skipped: the list stays in memory).
  void memorizza(std::string_view provider, std::vector<std::string> nomi, double adesso_s);

 private:
  struct Voce {
    double quando = 0;
    std::vector<std::string> nomi;
  };
  std::filesystem::path file_;
  mutable std::mutex blocco_;
  std::map<std::string, Voce, std::less<>> voci_;
};

}  // namespace vocara::modelli
