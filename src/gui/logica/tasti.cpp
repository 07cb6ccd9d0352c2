#include "gui/logica/tasti.h"

#include <utility>

#include "core/utf8.h"

namespace vocara::gui {

std::string etichetta_tasto(std::string_view nome) {
  static constexpr std::pair<std::string_view, std::string_view> ETICHETTE_TASTO[] = {
      {"shift", "⇧ Shift"},
      {"windows", "⊞ Win"},
      {"ctrl", "Ctrl"},
      {"alt", "Alt"},
      {"space", "Space"}};
  const std::string minuscolo = utf8::in_minuscolo(nome);
  for (const auto& [chiave, etichetta] : ETICHETTE_TASTO) {
    if (chiave == minuscolo) return std::string(etichetta);
  }
  return utf8::in_maiuscolo(nome);
}

std::vector<std::string> tasti_combo(std::string_view combo) {
  std::vector<std::string> tasti;
  while (true) {
    const auto fine = combo.find('+');
    const std::string nome = utf8::senza_spazi_ai_lati(combo.substr(0, fine));
    if (!nome.empty()) tasti.push_back(etichetta_tasto(nome));
    if (fine == std::string_view::npos) break;
    combo.remove_prefix(fine + 1);
  }
  return tasti;
}

}  // namespace vocara::gui
