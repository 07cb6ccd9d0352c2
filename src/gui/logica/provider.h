#pragma once
// The own-key providers as Settings offers them: the rows of the API keys window, the names shown
// in the provider menus, the models suggested for each, and what a pasted key becomes.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vocara::gui {

struct RigaChiave {
  std::string_view etichetta;
  std::string_view sezione;  // "stt" or "llm"
  std::string_view provider;
};

// CHIAVI_API: the rows of the API keys window, in order.
inline constexpr std::array<RigaChiave, 6> CHIAVI_API = {{
    {"Groq (STT + LLM)", "stt", "groq"},
    {"OpenAI (STT + LLM)", "stt", "openai"},
    {"Deepgram (STT)", "stt", "deepgram"},
    {"Anthropic / Claude (LLM)", "llm", "anthropic"},
    {"DeepSeek (LLM)", "llm", "deepseek"},
    {"Qwen / Alibaba (LLM)", "llm", "qwen"},
}};

// The provider's name as people write it ("Groq", "OpenAI"); an unknown name as it is.
std::string nome_provider(std::string_view provider);

// A key as pasted: no key holds a blank, so every space, tab and line break goes (a key copied
// from a web page often brings a line break, or wraps in two).
std::string pulisci_chiave(std::string_view incollata);

// Where a key typed in a row of the keys window is stored, as (section, provider): a speech-to-text
// provider that also serves language models (Groq, OpenAI) gets it in both sections.
std::vector<std::pair<std::string, std::string>> destinazioni_chiave(std::string_view sezione,
                                                                     std::string_view provider);

// A model as the model menu offers it.
struct ModelloSuggerito {
  std::string nome;
  // The provider's own list does not name it: it stays the choice, shown as such.
  bool non_offerto = false;
  bool operator==(const ModelloSuggerito&) const = default;
};

// The models offered for a provider: from `elencati`, the provider's own list when one is at hand,
// else the built-in ones; the configured one first when it is not among them, marked when the
// provider's list does not name it at all (a model of another kind that it lists is not marked).
std::vector<ModelloSuggerito> modelli_suggeriti(
    std::string_view sezione, std::string_view provider, std::string_view configurato,
    const std::optional<std::vector<std::string>>& elencati = std::nullopt);

}  // namespace vocara::gui
