#include "core/indirizzi.h"

#include <cstdlib>

namespace vocara::indirizzi {

std::string base(Servizio servizio) {
  for (const Voce& v : VOCI) {
    if (v.servizio != servizio) continue;
    const char* valore = std::getenv(std::string(v.variabile).c_str());
    std::string scelto = valore ? valore : "";
    // Anything but an http(s) address is a typing mistake, not a reason to send keys elsewhere.
    if (!scelto.starts_with("https://") && !scelto.starts_with("http://")) {
      return std::string(v.predefinito);
    }
    while (scelto.size() > 1 && scelto.back() == '/') scelto.pop_back();
    return scelto;
  }
  return {};
}

std::optional<Servizio> servizio_di(std::string_view provider) {
  static constexpr std::array<std::pair<std::string_view, Servizio>, 6> NOMI{{
      {"groq", Servizio::groq},
      {"openai", Servizio::openai},
      {"deepgram", Servizio::deepgram},
      {"anthropic", Servizio::anthropic},
      {"deepseek", Servizio::deepseek},
      {"qwen", Servizio::qwen},
  }};
  for (const auto& [nome, servizio] : NOMI) {
    if (nome == provider) return servizio;
  }
  return std::nullopt;
}

std::string url_api() {
  return base(Servizio::api);
}
std::string url_sito() {
  return base(Servizio::sito);
}

}  // namespace vocara::indirizzi
