#include "platform/windows/hotkey_poll_logica.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vocara::windows::hotkey_poll {
namespace {

constexpr int SHIFT = 16, WIN_SX = 91, WIN_DX = 92, F8 = 119, F9 = 120;

// The keyboard and the foreground window as the watcher sees them, and what it called.
struct Scrivania {
  std::set<int> giu;
  bool remoto = false;
  int domande_remoto = 0;
  std::string combo = "shift+windows";
  std::vector<std::string> chiamate;
  int pressioni_da_far_fallire = 0;

  Sorveglianza sorveglianza() {
    Tabella t;
    t.stato_tasto = [this](int vk) -> std::int16_t {
      return giu.count(vk) ? static_cast<std::int16_t>(BIT_PREMUTO) : 0;
    };
    t.client_desktop_remoto = [this] {
      ++domande_remoto;
      return remoto;
    };
    t.dormi = [](std::chrono::milliseconds) {};
    return Sorveglianza(
        t, [this] { return combo; },
        [this] {
          chiamate.push_back("pressione");
          if (pressioni_da_far_fallire > 0) {
            --pressioni_da_far_fallire;
            throw std::runtime_error("microfono occupato");
          }
        },
        [this] { chiamate.push_back("rilascio"); });
  }
};

using Chiamate = std::vector<std::string>;

TEST(HotkeyPoll, NamesBecomeKeyGroupsInTheOrderOfTheString) {
  struct Caso {
    const char* combo;
    Gruppi atteso;
  };
  const Caso casi[] = {
      {"shift+windows", {{16}, {91, 92}}}, {" Shift + WINDOWS ", {{16}, {91, 92}}},
      {"ctrl+alt+d", {{17}, {18}, {68}}},  {"ctrl+shift+space", {{17}, {16}, {32}}},
      {"alt+win", {{18}, {91, 92}}},       {"f8", {{119}}},
      {"F1+f12", {{112}, {123}}},          {"spazio+0+9+a+Z", {{32}, {48}, {57}, {65}, {90}}},
  };
  for (const auto& c : casi) EXPECT_EQ(analizza_combo(c.combo), c.atteso) << c.combo;
}

TEST(HotkeyPoll, UnsupportedNameIsRefusedWithItsName) {
  struct Caso {
    const char* combo;
    const char* testo;
  };
  const Caso casi[] = {
      {"shift+f13", "Tasto non supportato nella hotkey: 'f13'"},
      {"ctrl+-", "Tasto non supportato nella hotkey: '-'"},
      {"ctrl+\xC3\xA8", "Tasto non supportato nella hotkey: '\xC3\xA8'"},
      {"shift+", "Tasto non supportato nella hotkey: ''"},
      {"Shift+Tab", "Tasto non supportato nella hotkey: 'tab'"},
  };
  for (const auto& c : casi) {
    try {
      analizza_combo(c.combo);
      ADD_FAILURE() << c.combo << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.testo);
    }
  }
}

TEST(HotkeyPoll, PressCallsOnceWhenTheLastKeyGoesDownAndReleaseOnceWhenOneGoesUp) {
  Scrivania s;
  auto w = s.sorveglianza();
  s.giu = {SHIFT};
  w.controlla();
  EXPECT_TRUE(s.chiamate.empty());
  s.giu = {SHIFT, WIN_DX, 65};  // either Windows key, extra keys do not matter
  w.controlla();
  w.controlla();
  w.controlla();
  EXPECT_EQ(s.chiamate, Chiamate{"pressione"});
  s.giu = {WIN_DX};
  w.controlla();
  w.controlla();
  EXPECT_EQ(s.chiamate, (Chiamate{"pressione", "rilascio"}));
  EXPECT_FALSE(w.premuta());
}

TEST(HotkeyPoll, RemoteDesktopInFrontAtThePressEdgeSuppressesItUntilALocalWindowIsBack) {
  Scrivania s;
  auto w = s.sorveglianza();
  s.remoto = true;
  s.giu = {SHIFT, WIN_SX};
  w.controlla();
  w.controlla();
  EXPECT_TRUE(s.chiamate.empty());
  EXPECT_FALSE(w.premuta());

  s.remoto = false;  // the user switches back to a local window, still holding the keys
  w.controlla();
  EXPECT_EQ(s.chiamate, Chiamate{"pressione"});

  // Once the hold is under way the client coming to the front does not interrupt it, and the
  // foreground is not asked again at every check.
  const int domande = s.domande_remoto;
  s.remoto = true;
  w.controlla();
  w.controlla();
  EXPECT_EQ(s.domande_remoto, domande);
  s.giu.clear();
  w.controlla();
  EXPECT_EQ(s.chiamate, (Chiamate{"pressione", "rilascio"}));
}

TEST(HotkeyPoll, FailingPressHandlerClearsTheFlagAndFiresAgainWhileHeld) {
  Scrivania s;
  s.pressioni_da_far_fallire = 1;
  auto w = s.sorveglianza();
  s.giu = {SHIFT, WIN_SX};
  w.controlla();
  EXPECT_FALSE(w.premuta());
  w.controlla();
  EXPECT_TRUE(w.premuta());
  s.giu.clear();
  w.controlla();
  // The failed press got no release of its own.
  EXPECT_EQ(s.chiamate, (Chiamate{"pressione", "pressione", "rilascio"}));
}

TEST(HotkeyPoll, UnsupportedNameNeverCallsAHandlerUntilTheStringChanges) {
  Scrivania s;
  s.combo = "shift+f13";
  auto w = s.sorveglianza();
  s.giu = {SHIFT, 124};
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(w.controlla());
  EXPECT_TRUE(s.chiamate.empty());
  s.combo = "shift";
  w.controlla();
  EXPECT_EQ(s.chiamate, Chiamate{"pressione"});
}

TEST(HotkeyPoll, NewCombinationTakesEffectAtTheNextCheck) {
  Scrivania s;
  s.combo = "f8";
  auto w = s.sorveglianza();
  s.giu = {F9};
  w.controlla();
  EXPECT_TRUE(s.chiamate.empty());
  s.combo = "F9";
  w.controlla();
  EXPECT_EQ(s.chiamate, Chiamate{"pressione"});
  s.giu = {F8};
  w.controlla();
  EXPECT_EQ(s.chiamate, (Chiamate{"pressione", "rilascio"}));
}

TEST(HotkeyPoll, ChecksEveryTwentyMilliseconds) {
  std::vector<std::chrono::milliseconds> pause;
  int controlli = 0;
  Tabella t;
  t.stato_tasto = [&](int) -> std::int16_t {
    ++controlli;
    return 0;
  };
  t.client_desktop_remoto = [] { return false; };
  t.dormi = [&](std::chrono::milliseconds d) { pause.push_back(d); };
  Sorveglianza w(
      t, [] { return "f8"; }, [] {}, [] {});
  int giri = 0;
  w.esegui([&] { return giri++ < 3; });
  EXPECT_EQ(controlli, 3);
  EXPECT_EQ(pause, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(20)));
}

}  // namespace
}  // namespace vocara::windows::hotkey_poll
