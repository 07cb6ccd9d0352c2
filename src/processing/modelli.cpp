#include "processing/modelli.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace vocara::modelli {

namespace {

// Whisper reads only the last 224 tokens of its prompt (OpenAI's speech-to-text guide; Groq's
// documentation gives the same bound for its Whisper models).
constexpr std::size_t TOKEN_PROMPT_WHISPER = 224;

struct RegolaTrascrizione {
  std::string_view provider;
  std::string_view prefisso;
  Trascrizione regola;
};

// OpenAI's API reference: "For gpt-4o-transcribe and gpt-4o-mini-transcribe, the only supported
// format is json". Deepgram: Keyterm Prompting is the Nova-3 models' way; Keywords serve Nova-2,
// Nova-1, Enhanced and Base, one word each.
const std::array<RegolaTrascrizione, 6> REGOLE_TRASCRIZIONE{{
    {"openai", "gpt-4o-transcribe", {Formato::json, true, std::nullopt, Vocabolario::keywords}},
    {"openai",
     "gpt-4o-mini-transcribe",
     {Formato::json, true, std::nullopt, Vocabolario::keywords}},
    {"openai",
     "whisper-",
     {Formato::verbose_json, true, TOKEN_PROMPT_WHISPER, Vocabolario::keywords}},
    {"groq",
     "whisper-",
     {Formato::verbose_json, true, TOKEN_PROMPT_WHISPER, Vocabolario::keywords}},
    {"deepgram", "nova-3", {Formato::json, true, std::nullopt, Vocabolario::keyterm}},
    {"deepgram", "", {Formato::json, true, std::nullopt, Vocabolario::keywords}},
}};

struct Offerti {
  std::string_view sezione, provider;
  std::vector<std::string_view> nomi;  // the program's default first
};

const std::vector<Offerti>& OFFERTI() {
  static const std::vector<Offerti> offerti = {
      {"stt", "groq", {"whisper-large-v3-turbo", "whisper-large-v3"}},
      {"stt", "openai", {"whisper-1", "gpt-4o-transcribe", "gpt-4o-mini-transcribe"}},
      {"stt", "deepgram", {"nova-2", "nova-3"}},
      {"llm", "anthropic", {"claude-haiku-4-5", "claude-sonnet-4-5"}},
      {"llm", "openai", {"gpt-4o-mini", "gpt-4o", "gpt-4.1-mini"}},
      {"llm", "groq", {"llama-3.3-70b-versatile", "llama-3.1-8b-instant"}},
      // DeepSeek's API documentation names deepseek-flash and deepseek-v4-pro; deepseek-v4-flash
      // is only accepted as a legacy name, and deepseek-chat is no longer listed.
      {"llm", "deepseek", {"deepseek-flash", "deepseek-v4-pro"}},
      // Model Studio retired qwen-turbo on its Beijing and Singapore sites on 2026-10-10.
      {"llm", "qwen", {"qwen-plus", "qwen-max"}},
  };
  return offerti;
}

// Single-character insertions, deletions and substitutions from one name to the other.
std::size_t distanza(std::string_view a, std::string_view b) {
  std::vector<std::size_t> riga(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) riga[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonale = riga[0];
    riga[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t sopra = riga[j];
      riga[j] = std::min({riga[j] + 1, riga[j - 1] + 1, diagonale + (a[i - 1] != b[j - 1])});
      diagonale = sopra;
    }
  }
  return riga[b.size()];
}

std::string testo(const nlohmann::json& j, const char* chiave) {
  if (!j.is_object()) return {};
  const auto it = j.find(chiave);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

Trascrizione trascrizione(std::string_view provider, std::string_view modello) {
  for (const RegolaTrascrizione& r : REGOLE_TRASCRIZIONE) {
    if (r.provider == provider && modello.starts_with(r.prefisso)) return r.regola;
  }
  return {};
}

std::string_view campo_token(std::string_view provider) {
  // OpenAI marks max_tokens deprecated and refused by its reasoning models; Groq's reference
  // marks it "Deprecated in favor of max_completion_tokens"; Model Studio moved its OpenAI-
  // compatible models to max_completion_tokens (notice of 2026-04-20, max_tokens deprecated
  // before 2026-05-30). DeepSeek documents max_tokens, and Anthropic's Messages API requires it.
  if (provider == "openai" || provider == "groq" || provider == "qwen") {
    return "max_completion_tokens";
  }
  return "max_tokens";
}

std::string nome_provider(std::string_view provider) {
  static constexpr std::pair<std::string_view, std::string_view> NOMI[] = {
      {"groq", "Groq"},           {"openai", "OpenAI"},     {"deepgram", "Deepgram"},
      {"anthropic", "Anthropic"}, {"deepseek", "DeepSeek"}, {"qwen", "Qwen"},
  };
  for (const auto& [codice, nome] : NOMI) {
    if (codice == provider) return std::string(nome);
  }
  return std::string(provider);
}

std::vector<std::string> offerti(std::string_view sezione, std::string_view provider) {
  for (const Offerti& o : OFFERTI()) {
    if (o.sezione == sezione && o.provider == provider) return {o.nomi.begin(), o.nomi.end()};
  }
  return {};
}

std::string piu_vicino(std::string_view sezione, std::string_view provider,
                       std::string_view modello) {
  std::string scelto;
  std::size_t migliore = 0;
  for (const std::string& nome : offerti(sezione, provider)) {
    if (nome == modello) continue;
    const std::size_t d = distanza(modello, nome);
    if (scelto.empty() || d < migliore) {
      scelto = nome;
      migliore = d;
    }
  }
  return scelto;
}

ModelloNonDisponibile::ModelloNonDisponibile(int stato, std::string provider, std::string modello,
                                             std::string vicino)
    : std::runtime_error(std::to_string(stato) + " modello '" + modello +
                         "' non disponibile presso " + provider +
                         (vicino.empty() ? "" : "; il piu' vicino offerto: " + vicino)),
      stato_(stato),
      provider_(std::move(provider)),
      modello_(std::move(modello)),
      vicino_(std::move(vicino)) {}

bool modello_rifiutato(int stato, std::string_view corpo) {
  if (stato != 400 && stato != 404) return false;
  const nlohmann::json j = nlohmann::json::parse(corpo, nullptr, false);
  if (!j.is_object()) return false;
  const auto errore = j.find("error");
  const nlohmann::json dettaglio = errore != j.end() ? *errore : nlohmann::json();
  const std::string codice = testo(dettaglio, "code");
  if (stato == 404 && (codice == "model_not_found" || codice == "ModelNotFound" ||
                       testo(j, "code") == "ModelNotFound")) {
    return true;
  }
  if (stato == 400 && codice == "model_decommissioned") return true;
  return stato == 404 && testo(j, "type") == "error" &&
         testo(dettaglio, "type") == "not_found_error";
}

}  // namespace vocara::modelli
