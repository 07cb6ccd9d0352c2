#include <gtest/gtest.h>

#include "gui/logica/combo.h"

namespace vocara::gui {
namespace {

TEST(Combo, KeyCapsOfACombination) {
  struct Caso {
    const char* combo;
    std::vector<std::string> attese;
  };
  const Caso casi[] = {
      {"ctrl+alt+d", {"Ctrl", "Alt", "D"}},
      {"shift+windows", {"⇧ Shift", "⊞ Win"}},
      {"ctrl+shift+space", {"Ctrl", "⇧ Shift", "Space"}},
      {"f8", {"F8"}},
      // As the watcher reads it: any case, blanks around names, empty parts dropped.
      {" Shift + WIN ", {"⇧ Shift", "⊞ Win"}},
      {"ctrl++alt+", {"Ctrl", "Alt"}},
      {"", {}},
      {"alt+é", {"Alt", "É"}},
  };
  for (const Caso& c : casi) EXPECT_EQ(etichette_tasti(c.combo), c.attese) << c.combo;
}

TEST(Combo, ARecordedCombinationAndWhyOneIsRefused) {
  struct Caso {
    std::vector<std::string> premuti;
    bool windows;
    const char* combo;
    const char* errore;
  };
  const Caso casi[] = {
      // Modifiers first in a fixed order, whatever order they went down in.
      {{"d", "alt", "ctrl"}, false, "ctrl+alt+d", ""},
      {{"windows", "shift"}, false, "shift+windows", ""},
      {{"space", "shift", "ctrl"}, false, "ctrl+shift+space", ""},
      {{"f8"}, false, "f8", ""},
      {{"shift", "f9"}, false, "shift+f9", ""},
      {{"ctrl", "ctrl", "k"}, false, "ctrl+k", ""},
      // Something typed every day would start a dictation.
      {{"a"}, false, "", "combo_serve_modificatore"},
      {{"shift"}, false, "", "combo_serve_modificatore"},
      {{"shift", "a"}, false, "", "combo_serve_modificatore"},
      {{"space"}, false, "", "combo_serve_modificatore"},
      {{}, false, "", "combo_vuota"},
      // Windows watches letters, digits, space and F1-F12 only.
      {{"ctrl", ","}, false, "ctrl+,", ""},
      {{"ctrl", ","}, true, "", "combo_tasto_non_valido"},
      {{"ctrl", "7"}, true, "ctrl+7", ""},
      {{"f13"}, true, "", "combo_tasto_non_valido"},
  };
  for (const Caso& c : casi) {
    const ComboRegistrata r = componi_combo(c.premuti, c.windows);
    EXPECT_EQ(r.combo, c.combo) << testing::PrintToString(c.premuti);
    EXPECT_EQ(r.errore, c.errore) << testing::PrintToString(c.premuti);
  }
}

}  // namespace
}  // namespace vocara::gui
