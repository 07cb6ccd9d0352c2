// The hold-to-talk combination without an X server: the names, the decision on the held keys and
// the press/release state, driven with key events made up here.

#include "platform/hotkey.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/combo.h"

namespace vocara::piattaforma {
namespace {

using test::VariabileAmbiente;

// Keys as a US keyboard map carries them.
const std::vector<Simbolo> SHIFT_SX = {XK_Shift_L};
const std::vector<Simbolo> SHIFT_DX = {XK_Shift_R};
const std::vector<Simbolo> SUPER_SX = {XK_Super_L};
const std::vector<Simbolo> SUPER_DX = {XK_Super_R};
const std::vector<Simbolo> CTRL_SX = {XK_Control_L};
const std::vector<Simbolo> ALT_SX = {XK_Alt_L, XK_Meta_L};
const std::vector<Simbolo> ALTGR = {XK_ISO_Level3_Shift};
const std::vector<Simbolo> TASTO_D = {XK_d, XK_D};
const std::vector<Simbolo> TASTO_1 = {XK_1, XK_exclam};
const std::vector<Simbolo> TASTIERINO_1 = {XK_KP_End, XK_KP_1};
const std::vector<Simbolo> TASTO_E_ACCENTATA = {XK_egrave, XK_eacute};  // Italian map
const std::vector<Simbolo> TASTO_ZHE = {0x1000436, 0x1000416};          // Unicode keysyms
const std::vector<Simbolo> SPAZIO = {XK_space};
const std::vector<Simbolo> F8 = {XK_F8};
const std::vector<Simbolo> F9 = {XK_F9};

std::string testo_errore(std::string_view combo) {
  try {
    analizza_combo(combo);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "(nessun errore)";
}

TEST(Combinazione, EveryNameOfTheTableMapsToItsKeys) {
  struct Caso {
    std::string combo;
    std::vector<std::vector<Simbolo>> premuti;
    bool soddisfatta;
  };
  const std::vector<Caso> casi = {
      {"shift+windows", {SHIFT_SX, SUPER_SX}, true},
      {"shift+windows", {SHIFT_DX, SUPER_DX}, true},
      {"shift+windows", {SHIFT_SX}, false},
      {"shift+windows", {SUPER_SX}, false},
      {"shift+win", {SHIFT_SX, SUPER_DX}, true},
      {"ctrl+windows", {CTRL_SX, SUPER_SX}, true},
      {"ctrl+alt+d", {CTRL_SX, ALT_SX, TASTO_D}, true},
      {"ctrl+alt+d", {CTRL_SX, ALTGR, TASTO_D}, true},  // AltGr counts as alt
      {"ctrl+alt+d", {CTRL_SX, TASTO_D}, false},
      {"alt+windows", {ALTGR, SUPER_SX}, true},
      {"ctrl+shift+space", {CTRL_SX, SHIFT_DX, SPAZIO}, true},
      {"ctrl+shift+spazio", {CTRL_SX, SHIFT_DX, SPAZIO}, true},
      {"f8", {F8}, true},
      {"f8", {F9}, false},
      {"f9", {F9}, true},
      // Letters, digits and other characters by the key that types them, at any level.
      {"ctrl+1", {CTRL_SX, TASTO_1}, true},
      {"ctrl+!", {CTRL_SX, TASTO_1}, true},
      {"ctrl+1", {CTRL_SX, TASTIERINO_1}, true},
      {"ctrl+é", {CTRL_SX, TASTO_E_ACCENTATA}, true},
      {"ctrl+É", {CTRL_SX, TASTO_E_ACCENTATA}, true},
      {"ctrl+ж", {CTRL_SX, TASTO_ZHE}, true},
      {"ctrl+d", {CTRL_SX, TASTO_E_ACCENTATA}, false},
      // Case and blanks around the names do not matter; further keys held do not either.
      {" Shift + Windows ", {SHIFT_SX, SUPER_SX}, true},
      {"SHIFT+WINDOWS", {SUPER_SX, SHIFT_SX, CTRL_SX, TASTO_D}, true},
      {"CTRL+ALT+D", {TASTO_D, ALT_SX, CTRL_SX}, true},
      // An unsupported name is never satisfied, whatever is held.
      {"shift+hyper", {SHIFT_SX, SUPER_SX, CTRL_SX, ALT_SX}, false},
      {"f13", {F8, F9}, false},
      {"", {SHIFT_SX}, false},
      {"ctrl+", {CTRL_SX}, false},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(combo_soddisfatta(c.combo, c.premuti), c.soddisfatta) << "'" << c.combo << "'";
  }
}

TEST(Combinazione, UnsupportedNamesRaiseTheirOwnText) {
  EXPECT_EQ(testo_errore("shift+hyper"), "Tasto non supportato nella hotkey: 'hyper'");
  EXPECT_EQ(testo_errore("Ctrl + Menu"), "Tasto non supportato nella hotkey: 'menu'");
  EXPECT_EQ(testo_errore("f0"), "Tasto non supportato nella hotkey: 'f0'");
  EXPECT_EQ(testo_errore("f13"), "Tasto non supportato nella hotkey: 'f13'");
  EXPECT_EQ(testo_errore("ctrl++"), "Tasto non supportato nella hotkey: ''");
  EXPECT_EQ(testo_errore("ctrl+ab"), "Tasto non supportato nella hotkey: 'ab'");
  // Bytes that are not UTF-8 reach the text as U+FFFD, so the text itself stays valid.
  EXPECT_EQ(testo_errore("ctrl+\xff"), "Tasto non supportato nella hotkey: '\uFFFD'");
  EXPECT_EQ(analizza_combo("F1+f12").size(), 2u);
  EXPECT_EQ(analizza_combo("F1+f12")[0], GruppoTasti{XK_F1});
  EXPECT_EQ(analizza_combo("F1+f12")[1], GruppoTasti{XK_F12});
}

// Counts the handler calls as a sequence of P (press) and R (release).
struct Registro {
  std::string chiamate;
  std::string combo = "shift+windows";
  bool getter_fallisce = false;
  bool pressione_fallisce = false;

  StatoCombo stato() {
    return StatoCombo(
        [this] {
          if (getter_fallisce) throw std::runtime_error("configurazione illeggibile");
          return combo;
        },
        [this] {
          chiamate += 'P';
          if (pressione_fallisce) throw std::runtime_error("microfono occupato");
        },
        [this] { chiamate += 'R'; });
  }
};

constexpr std::uint32_t K_SHIFT = 50, K_SUPER = 133, K_CTRL = 37, K_F8 = 74, K_F9 = 75, K_A = 38;

TEST(StatoCombinazione, PressAtTheSecondKeyAndReleaseAtTheFirstLetGo) {
  for (bool rilascia_prima_shift : {true, false}) {
    Registro r;
    auto s = r.stato();
    s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
    EXPECT_EQ(r.chiamate, "");
    s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
    EXPECT_EQ(r.chiamate, "P");
    s.tasto_su(rilascia_prima_shift ? K_SHIFT : K_SUPER);
    EXPECT_EQ(r.chiamate, "PR");
    s.tasto_su(rilascia_prima_shift ? K_SUPER : K_SHIFT);
    EXPECT_EQ(r.chiamate, "PR");
    EXPECT_FALSE(s.attiva());
  }
}

TEST(StatoCombinazione, AutoRepeatOfAHeldKeyAddsNoCalls) {
  Registro r;
  r.combo = "f8";
  auto s = r.stato();
  s.tasto_giu(K_F8, F8, "F8");
  for (int i = 0; i < 50; ++i) s.tasto_giu(K_F8, F8, "F8");
  EXPECT_EQ(r.chiamate, "P");
  s.tasto_su(K_F8);
  EXPECT_EQ(r.chiamate, "PR");
  // The key is no longer held: the next press is a new hold.
  s.tasto_giu(K_F8, F8, "F8");
  s.tasto_su(K_F8);
  EXPECT_EQ(r.chiamate, "PRPR");
}

TEST(StatoCombinazione, ExtraKeysHeldStillCountAndDoNotRepeatThePress) {
  Registro r;
  auto s = r.stato();
  s.tasto_giu(K_CTRL, CTRL_SX, "Control_L");
  s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
  s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
  EXPECT_EQ(r.chiamate, "P");
  s.tasto_su(K_CTRL);  // the extra key goes: the combination is still held
  s.tasto_giu(K_F9, F9, "F9");
  EXPECT_EQ(r.chiamate, "P");
  s.tasto_su(K_SUPER);
  EXPECT_EQ(r.chiamate, "PR");
}

TEST(StatoCombinazione, ANewCombinationCountsFromTheNextEvent) {
  Registro r;
  r.combo = "f8";
  auto s = r.stato();
  s.tasto_giu(K_F9, F9, "F9");
  s.tasto_su(K_F9);
  EXPECT_EQ(r.chiamate, "");
  r.combo = "f9";
  s.tasto_giu(K_F9, F9, "F9");
  EXPECT_EQ(r.chiamate, "P");
  s.tasto_su(K_F9);
  s.tasto_giu(K_F8, F8, "F8");
  s.tasto_su(K_F8);
  EXPECT_EQ(r.chiamate, "PR");
}

TEST(StatoCombinazione, UnsupportedNameOrFailingGetterNeverCallsAnything) {
  Registro r;
  r.combo = "shift+hyper";
  auto s = r.stato();
  s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
  s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
  s.tasto_su(K_SHIFT);
  s.tasto_su(K_SUPER);
  r.combo = "shift+windows";
  r.getter_fallisce = true;
  s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
  s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
  EXPECT_EQ(r.chiamate, "");
  EXPECT_FALSE(s.attiva());
}

TEST(StatoCombinazione, AFailingHandlerKeepsPressAndReleaseAlternating) {
  Registro r;
  r.pressione_fallisce = true;
  auto s = r.stato();
  for (int volta = 0; volta < 2; ++volta) {
    s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
    s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
    s.tasto_su(K_SUPER);
    s.tasto_su(K_SHIFT);
  }
  EXPECT_EQ(r.chiamate, "PRPR");
}

TEST(StatoCombinazione, AReleaseOfAKeyNeverSeenGoingDownChangesNothing) {
  Registro r;
  auto s = r.stato();
  s.tasto_su(K_SHIFT);
  s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
  s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
  s.tasto_su(K_CTRL);
  EXPECT_EQ(r.chiamate, "P");
}

// The test runner sets VOCARA_DEBUG and VOCARA_DEBUG_FILE for this executable.
std::string log_dopo(std::size_t inizio) {
  const char* file = std::getenv("VOCARA_DEBUG_FILE");
  if (!file) return {};
  const std::string tutto = test::leggi_file(file);
  return inizio < tutto.size() ? tutto.substr(inizio) : std::string();
}

std::size_t fine_log() {
  const char* file = std::getenv("VOCARA_DEBUG_FILE");
  return file ? test::leggi_file(file).size() : 0;
}

TEST(StatoCombinazione, DebugLogFollowsEveryPressAndBothEdges) {
  ASSERT_NE(std::getenv("VOCARA_DEBUG"), nullptr) << "the test runner turns the debug log on";
  const std::size_t inizio = fine_log();
  Registro r;
  auto s = r.stato();
  s.tasto_giu(K_SHIFT, SHIFT_SX, "Shift_L");
  // A key outside the combination is never named: it is what the user types.
  s.tasto_giu(K_A, {XK_a, XK_A}, "a");
  s.tasto_su(K_A);
  s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");
  s.tasto_giu(K_SUPER, SUPER_SX, "Super_L");  // a repeat is not a press
  s.tasto_su(K_SUPER);
  const std::string log = log_dopo(inizio);
  EXPECT_EQ(log.find("press a "), std::string::npos) << log;
  const std::vector<std::string> attese = {
      "[HOTKEY] press Shift_L combo='shift+windows' soddisfatta=False\n",
      "[HOTKEY] press Super_L combo='shift+windows' soddisfatta=True\n",
      "[HOTKEY] COMBO ATTIVA -> su_pressione()\n",
      "[HOTKEY] COMBO RILASCIATA -> su_rilascio()\n",
  };
  std::size_t da = 0;
  for (const auto& riga : attese) {
    const auto dove = log.find(riga, da);
    ASSERT_NE(dove, std::string::npos) << riga << "in:\n" << log;
    da = dove + riga.size();
  }
  EXPECT_EQ(log.find("press Super_L", log.find("press Super_L") + 1), std::string::npos);
}

TEST(SorvegliaComboSenzaDisplay, SaysSoOnceAndNeverCallsAnything) {
  const std::size_t inizio = fine_log();
  VariabileAmbiente display("DISPLAY", nullptr);
  int chiamate = 0;
  {
    platform::SorvegliaCombo sorveglia([] { return std::string("f8"); }, [&] { ++chiamate; },
                                       [&] { ++chiamate; });
    sorveglia.avvia();
    sorveglia.avvia();
  }
  const std::string log = log_dopo(inizio);
  EXPECT_NE(log.find("listener avviato, combo iniziale='f8'"), std::string::npos) << log;
  const auto prima = log.find("nessun display X");
  ASSERT_NE(prima, std::string::npos) << log;
  EXPECT_EQ(log.find("nessun display X", prima + 1), std::string::npos) << log;
  EXPECT_EQ(chiamate, 0);
}

}  // namespace
}  // namespace vocara::piattaforma
