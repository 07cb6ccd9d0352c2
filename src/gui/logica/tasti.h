#pragma once
// Key names as the interface draws them on key caps (the bar's hotkey hint, the Home page).

#include <string>
#include <string_view>
#include <vector>

namespace vocara::gui {

// ETICHETTE_TASTO: "shift" -> "⇧ Shift", "windows" -> "⊞ Win", "ctrl", "alt", "space"; any other
// name in upper case.
std::string etichetta_tasto(std::string_view nome);
// One cap per non-empty name of a combination such as "shift+windows".
std::vector<std::string> tasti_combo(std::string_view combo);

}  // namespace vocara::gui
