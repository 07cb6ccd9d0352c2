#pragma once
// The dictation hotkey as the interface shows and records it: the key caps of a combination, and
// the combination made from the keys a user pressed in Settings, with the reason when it cannot
// serve as a hold-to-talk key.

#include <string>
#include <string_view>
#include <vector>

#include "platform/sistema.h"

namespace vocara::gui {

// The names of a combination as the hotkey watcher reads them: lower case, split on "+", blanks
// around each name dropped, empty names left out.
std::vector<std::string> nomi_combo(std::string_view combo);

// The text of each key cap, in order: "⇧ Shift", "⊞ Win", "Ctrl", "Alt", "Space", any other name
// in upper case ("F8", "D").
std::vector<std::string> etichette_tasti(std::string_view combo);

bool e_modificatore(std::string_view nome);

// A combination recorded from the keys held together, or why it cannot be one: `errore` is the
// catalogue key of the message, empty when `combo` is usable.
struct ComboRegistrata {
  std::string combo;
  std::string errore;
};

// `nomi`: the keys held together, in the order they went down, named as the watcher names them
// ("ctrl", "alt", "shift", "windows", "space", "f1".."f12", a single character). Modifiers come
// first in a fixed order (ctrl, alt, shift, windows), then the other keys in the order they went
// down. A hold-to-talk key is held while the user goes on typing elsewhere, so it must not be
// something typed: it needs a function key, Ctrl, Alt or the Windows key. Windows
// knows letters, digits, space and F1-F12 only (`windows`).
ComboRegistrata componi_combo(const std::vector<std::string>& nomi,
                              bool windows = platform::WINDOWS);

}  // namespace vocara::gui
