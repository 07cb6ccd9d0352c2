#include "gui/logica/dizionario.h"

#include <algorithm>
#include <unordered_set>

#include "core/utf8.h"

namespace vocara::gui {

ParolaValutata valuta_parola(std::string_view digitata, const std::vector<std::string>& parole,
                             std::optional<std::size_t> indice_modificato) {
  ParolaValutata v{utf8::senza_spazi_ai_lati(digitata), ""};
  if (v.parola.empty()) {
    v.errore = "vocab_parola_vuota";
    return v;
  }
  for (std::size_t i = 0; i < parole.size(); ++i) {
    if (indice_modificato && *indice_modificato == i) continue;
    if (parole[i] == v.parola) {
      v.errore = "vocab_parola_doppia";
      break;
    }
  }
  return v;
}

std::vector<std::string> parole_nuove(const std::vector<std::string>& prima,
                                      const std::vector<std::string>& dopo) {
  const std::unordered_set<std::string> note(prima.begin(), prima.end());
  std::vector<std::string> nuove;
  for (const std::string& p : dopo) {
    if (!note.count(p)) nuove.push_back(p);
  }
  return nuove;
}

}  // namespace vocara::gui
