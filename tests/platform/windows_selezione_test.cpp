#include "platform/windows/selezione_logica.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace vocara::windows::selezione {
namespace {

constexpr std::uint32_t PID_VOCARA = 10, PID_ALTRO = 20;

// The program in front, its focused element and, behind it, a classic edit control.
struct Scrivania {
  std::uint32_t davanti = PID_ALTRO;
  bool focus = true;
  bool pattern_testo = true;
  bool intervalli_rotti = false;
  std::vector<std::u16string> intervalli;
  std::u16string classe = u"Chrome_RenderWidgetHostHWND";
  std::vector<int> massimi_chiesti;

  // Classic edit control.
  Finestra controllo = 0x300;
  std::u16string classe_controllo = u"Edit";
  std::optional<std::pair<std::uint32_t, std::uint32_t>> sel;
  std::u16string testo_edit;
  std::vector<std::size_t> buffer_chiesti;

  Tabella tabella() {
    Tabella t;
    t.processo_primo_piano = [this] { return davanti; };
    t.processo_corrente = [] { return PID_VOCARA; };
    t.elemento_con_focus = [this]() -> std::optional<ElementoFocus> {
      if (!focus) return std::nullopt;
      ElementoFocus e;
      e.intervalli_selezionati = [this](int massimo) -> std::optional<std::vector<std::u16string>> {
        massimi_chiesti.push_back(massimo);
        if (intervalli_rotti) throw std::runtime_error("GetSelection non riuscito");
        if (!pattern_testo) return std::nullopt;
        return intervalli;
      };
      e.nome_classe = [this] { return classe; };
      return e;
    };
    t.finestra_primo_piano = [] { return Finestra{0x100}; };
    t.thread_della_finestra = [](Finestra f) { return f == 0x100 ? 77u : 0u; };
    t.finestra_con_focus = [this](std::uint32_t thread) { return thread == 77 ? controllo : 0; };
    t.classe_finestra = [this](Finestra f) { return f == controllo ? classe_controllo : u""; };
    t.selezione_edit = [this](Finestra f) { return f == controllo ? sel : std::nullopt; };
    t.lunghezza_testo = [this](Finestra) { return static_cast<std::int64_t>(testo_edit.size()); };
    t.testo = [this](Finestra, std::size_t unita) {
      buffer_chiesti.push_back(unita);
      return testo_edit.substr(0, unita - 1);
    };
    return t;
  }
};

TEST(WindowsSelezione, OwnWindowInFrontIsAbsentNotEmpty) {
  Scrivania s;
  s.davanti = PID_VOCARA;
  s.intervalli = {u"testo"};
  EXPECT_EQ(leggi_selezione_grezza(s.tabella()), std::nullopt);
  EXPECT_EQ(leggi_ora(s.tabella()), "");
  EXPECT_TRUE(s.massimi_chiesti.empty());
}

TEST(WindowsSelezione, RangesOfTheTextPatternAreJoinedWithoutSeparator) {
  Scrivania s;
  s.intervalli = {u"uno ", u"due", u" perch\u00E9"};
  EXPECT_EQ(leggi_selezione_grezza(s.tabella()), "uno due perch\xC3\xA9");
  EXPECT_EQ(s.massimi_chiesti, std::vector<int>{20001});
}

TEST(WindowsSelezione, SelectionIsCutToTwentyThousandCharacters) {
  Scrivania s;
  s.intervalli = {std::u16string(30000, u'\u00E8'), std::u16string(20000, u'a')};
  const auto letto = leggi_selezione_grezza(s.tabella());
  ASSERT_TRUE(letto);
  // Characters, not bytes: each of these takes two bytes in UTF-8.
  EXPECT_EQ(*letto, [] {
    std::string atteso;
    for (int i = 0; i < 20000; ++i) atteso += "\xC3\xA8";
    return atteso;
  }());
}

TEST(WindowsSelezione, NothingFocusedOrNoTextPatternOutsideAnEditControlIsEmpty) {
  Scrivania senza_focus;
  senza_focus.focus = false;
  EXPECT_EQ(leggi_selezione_grezza(senza_focus.tabella()), "");

  Scrivania senza_pattern;
  senza_pattern.pattern_testo = false;
  senza_pattern.sel = std::pair{0u, 4u};
  senza_pattern.testo_edit = u"ciao";
  EXPECT_EQ(leggi_selezione_grezza(senza_pattern.tabella()), "");
  EXPECT_TRUE(senza_pattern.buffer_chiesti.empty());
}

TEST(WindowsSelezione, ClassicEditControlIsSlicedByStartAndEnd) {
  struct Caso {
    const char* nome;
    std::u16string classe;
    bool pattern_rotto;
    std::u16string testo;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> sel;
    std::string atteso;
  };
  const Caso casi[] = {
      {"Notepad's Edit", u"Edit", false, u"Ciao mondo bello", std::pair{5u, 10u}, "mondo"},
      {"a RichEdit whose ranges fail", u"RichEdit20W", true, u"Ciao mondo", std::pair{0u, 4u},
       "Ciao"},
      {"end past the text", u"Edit", false, u"Ciao", std::pair{2u, 50u}, "ao"},
      {"nothing selected", u"Edit", false, u"Ciao", std::pair{3u, 3u}, ""},
      {"end before start", u"Edit", false, u"Ciao", std::pair{3u, 1u}, ""},
      {"empty control", u"Edit", false, u"", std::pair{0u, 2u}, ""},
      {"EM_GETSEL fails", u"Edit", false, u"Ciao", std::nullopt, ""},
  };
  for (const auto& c : casi) {
    Scrivania s;
    s.pattern_testo = false;
    s.intervalli_rotti = c.pattern_rotto;
    s.classe = c.classe;
    s.testo_edit = c.testo;
    s.sel = c.sel;
    EXPECT_EQ(leggi_selezione_grezza(s.tabella()), c.atteso) << c.nome;
    if (!c.atteso.empty()) {
      EXPECT_EQ(s.buffer_chiesti, std::vector<std::size_t>{c.testo.size() + 1}) << c.nome;
    }
  }
}

TEST(WindowsSelezione, EditControlWithoutAFocusWindowIsEmpty) {
  Scrivania s;
  s.pattern_testo = false;
  s.classe = u"Edit";
  s.controllo = 0;
  EXPECT_EQ(leggi_selezione_grezza(s.tabella()), "");
}

TEST(WindowsSelezione, WithoutUiAutomationAClassicEditControlIsStillRead) {
  // CoCreateInstance of UI Automation fails (a stock Wine prefix registers no such class): the
  // focused control is asked directly, once its own window class says it is an edit control.
  struct Caso {
    const char* nome;
    std::u16string classe;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> sel;
    std::string atteso;
  };
  const Caso casi[] = {
      {"Notepad's Edit", u"Edit", std::pair{5u, 10u}, "mondo"},
      {"a RichEdit", u"RichEdit20W", std::pair{0u, 4u}, "Ciao"},
      {"not an edit control: left alone", u"Chrome_RenderWidgetHostHWND", std::pair{5u, 10u}, ""},
      {"EM_GETSEL fails", u"Edit", std::nullopt, ""},
  };
  for (const auto& c : casi) {
    Scrivania s;
    s.classe_controllo = c.classe;
    s.testo_edit = u"Ciao mondo bello";
    s.sel = c.sel;
    auto t = s.tabella();
    t.elemento_con_focus = []() -> std::optional<ElementoFocus> {
      throw std::runtime_error("CoCreateInstance non riuscito");
    };
    EXPECT_EQ(leggi_selezione_grezza(t), c.atteso) << c.nome;
    EXPECT_EQ(s.buffer_chiesti.empty(), c.atteso.empty()) << c.nome;
  }
}

TEST(WindowsSelezione, FailuresNeverReachTheCaller) {
  Scrivania s;
  auto t = s.tabella();
  t.elemento_con_focus = []() -> std::optional<ElementoFocus> {
    throw std::runtime_error("CoCreateInstance non riuscito");
  };
  t.selezione_edit = [](Finestra) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    throw std::runtime_error("EM_GETSEL");
  };
  EXPECT_EQ(leggi_selezione_grezza(t), "");
  t.processo_primo_piano = []() -> std::uint32_t { throw std::runtime_error("x"); };
  EXPECT_EQ(leggi_selezione_grezza(t), std::nullopt);
  EXPECT_EQ(leggi_ora(t), "");
}

TEST(WindowsSelezione, WatcherReportsChangesOnceAndKeepsItsTextWhileVocaraIsInFront) {
  std::deque<std::optional<std::string>> letture{
      "ciao", "ciao", std::nullopt /* the bar was clicked */, "ciao", "", "", "mondo"};
  std::vector<std::string> riportati;
  Osservatore o([&](const std::string& t) { riportati.push_back(t); },
                [&]() -> std::optional<std::string> {
                  auto r = letture.front();
                  letture.pop_front();
                  return r;
                });
  for (int i = 0; i < 3; ++i) o.passo();
  EXPECT_EQ(o.precedente(), "ciao");
  for (int i = 0; i < 4; ++i) o.passo();
  EXPECT_EQ(riportati, (std::vector<std::string>{"ciao", "", "mondo"}));
}

TEST(WindowsSelezione, WatcherSurvivesAFailingPass) {
  int letture = 0;
  std::vector<std::string> riportati;
  Osservatore o([&](const std::string& t) { riportati.push_back(t); },
                [&]() -> std::optional<std::string> {
                  if (++letture == 1) throw std::runtime_error("x");
                  return "testo";
                });
  o.passo();
  o.passo();
  EXPECT_EQ(riportati, std::vector<std::string>{"testo"});
}

TEST(WindowsSelezione, WatcherThreadReportsEachChangeOnce) {
  // Shared with the detached thread, which may outlive the test body by one pass.
  struct Condiviso {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> riportati;
    int letture = 0;
  };
  auto c = std::make_shared<Condiviso>();
  Osservatore o(
      [c](const std::string& t) {
        std::scoped_lock l(c->m);
        c->riportati.push_back(t);
        c->cv.notify_all();
      },
      [c]() -> std::optional<std::string> {
        std::scoped_lock l(c->m);
        return ++c->letture < 3 ? "prima" : "dopo";
      },
      std::chrono::milliseconds(1));
  o.avvia();
  std::unique_lock l(c->m);
  ASSERT_TRUE(
      c->cv.wait_for(l, std::chrono::seconds(10), [&] { return c->riportati.size() >= 2; }));
  EXPECT_EQ(c->riportati, (std::vector<std::string>{"prima", "dopo"}));
  l.unlock();
  o.ferma();
}

}  // namespace
}  // namespace vocara::windows::selezione
