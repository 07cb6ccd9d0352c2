#include "gui/logica/provider.h"

#include <algorithm>

#include "core/utf8.h"
#include "processing/elenco_modelli.h"
#include "processing/modelli.h"

namespace vocara::gui {

std::string nome_provider(std::string_view provider) {
  return modelli::nome_provider(provider);
}

std::string pulisci_chiave(std::string_view incollata) {
  std::string chiave;
  for (char32_t c : utf8::decodifica(incollata)) {
    // Zero-width characters and a byte-order mark come along with copies from web pages too.
    const bool invisibile = c == U'\u200B' || c == U'\u200C' || c == U'\u200D' || c == U'\uFEFF';
    if (!utf8::e_spazio(c) && !invisibile) utf8::aggiungi(chiave, c);
  }
  return chiave;
}

std::vector<std::pair<std::string, std::string>> destinazioni_chiave(std::string_view sezione,
                                                                     std::string_view provider) {
  std::vector<std::pair<std::string, std::string>> d = {
      {std::string(sezione), std::string(provider)}};
  if (sezione == "stt" && (provider == "groq" || provider == "openai"))
    d.emplace_back("llm", std::string(provider));
  return d;
}

std::vector<ModelloSuggerito> modelli_suggeriti(
    std::string_view sezione, std::string_view provider, std::string_view configurato,
    const std::optional<std::vector<std::string>>& elencati) {
  const std::vector<std::string> nomi =
      elencati ? modelli::offerti_da_elenco(sezione, provider, *elencati)
               : modelli::offerti(sezione, provider);
  std::vector<ModelloSuggerito> suggeriti;
  if (!configurato.empty() && std::find(nomi.begin(), nomi.end(), configurato) == nomi.end()) {
    const bool elencato =
        !elencati || std::find(elencati->begin(), elencati->end(), configurato) != elencati->end();
    suggeriti.push_back({std::string(configurato), !elencato});
  }
  for (const std::string& n : nomi) suggeriti.push_back({n, false});
  return suggeriti;
}

}  // namespace vocara::gui
