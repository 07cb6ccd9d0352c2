#include "platform/windows/inject_logica.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vocara::windows::inject {
namespace {

using namespace std::chrono_literals;
using Orologio = std::chrono::steady_clock;

constexpr Maniglia PROCESSO_DAVANTI = 0x44;
constexpr Maniglia PROCESSO_PROPRIO = static_cast<Maniglia>(-1);  // GetCurrentProcess

// A desktop with one window in front, a keyboard whose keys are held until a given moment, and a
// clock that moves only when the code under test sleeps.
struct Scrivania {
  Finestra primo_piano = 0x100;
  bool si_apre = true;
  std::optional<bool> elevato_davanti = false;
  std::optional<bool> elevato_proprio = false;
  std::map<int, std::chrono::milliseconds> giu_fino_a;  // key -> held until this moment
  std::set<std::pair<int, std::uint32_t>> eventi_che_falliscono;
  bool appunti_rotti = false;

  std::chrono::milliseconds trascorso{0};
  std::optional<std::u16string> appunti;
  std::vector<std::string> eventi;  // "17 giu", "86 su" ... with the time they left
  std::vector<std::chrono::milliseconds> momenti;
  std::vector<Maniglia> chiusi;

  Tabella tabella() {
    Tabella t;
    t.stato_tasto = [this](int vk) -> std::int16_t {
      const auto it = giu_fino_a.find(vk);
      return it != giu_fino_a.end() && trascorso < it->second
                 ? static_cast<std::int16_t>(BIT_PREMUTO)
                 : 0;
    };
    t.evento_tasto = [this](int vk, std::uint32_t flag) {
      eventi.push_back(std::to_string(vk) + (flag == FLAG_RILASCIO ? " su" : " giu"));
      momenti.push_back(trascorso);
      return !eventi_che_falliscono.count({vk, flag});
    };
    t.dormi = [this](std::chrono::milliseconds d) { trascorso += d; };
    t.adesso = [this] { return Orologio::time_point(trascorso); };
    t.copia_appunti = [this](const std::u16string& testo) {
      if (appunti_rotti) throw std::runtime_error("OpenClipboard non riuscito");
      appunti = testo;
    };
    t.finestra_primo_piano = [this] { return primo_piano; };
    t.processo_della_finestra = [](Finestra) { return 4242u; };
    t.apri_processo_limitato = [this](std::uint32_t pid) -> Maniglia {
      return si_apre && pid == 4242 ? PROCESSO_DAVANTI : 0;
    };
    t.processo_elevato = [this](Maniglia p) {
      return p == PROCESSO_PROPRIO ? elevato_proprio : elevato_davanti;
    };
    t.processo_corrente = [] { return PROCESSO_PROPRIO; };
    t.chiudi = [this](Maniglia m) { chiusi.push_back(m); };
    return t;
  }
};

const std::vector<std::string> CTRL_V{"17 giu", "86 giu", "86 su", "17 su"};

TEST(WindowsInject, ElevationOfTheWindowInFrontDecidesWhetherThePasteIsSent) {
  struct Caso {
    const char* nome;
    std::optional<bool> davanti, proprio;
    bool inviato;
  };
  const Caso casi[] = {
      {"administrator program in front, Vocara not elevated", true, false, false},
      {"both elevated", true, true, true},
      {"neither elevated", false, false, true},
      {"elevation in front cannot be read", std::nullopt, false, true},
      {"own elevation cannot be read", true, std::nullopt, true},
  };
  for (const auto& c : casi) {
    Scrivania s;
    s.elevato_davanti = c.davanti;
    s.elevato_proprio = c.proprio;
    EXPECT_EQ(scrivi_testo(s.tabella(), "Buongiorno"), c.inviato) << c.nome;
    EXPECT_EQ(s.appunti, u"Buongiorno") << c.nome;
    EXPECT_EQ(s.eventi, c.inviato ? CTRL_V : std::vector<std::string>{}) << c.nome;
    EXPECT_EQ(s.chiusi, std::vector<Maniglia>{PROCESSO_DAVANTI}) << c.nome;
  }
}

TEST(WindowsInject, NoForegroundWindowOrAProcessThatCannotBeOpenedBlocks) {
  Scrivania senza_finestra;
  senza_finestra.primo_piano = 0;
  EXPECT_FALSE(scrivi_testo(senza_finestra.tabella(), "ciao"));
  EXPECT_EQ(senza_finestra.appunti, u"ciao");
  EXPECT_TRUE(senza_finestra.eventi.empty());

  Scrivania chiuso;
  chiuso.si_apre = false;
  EXPECT_FALSE(scrivi_testo(chiuso.tabella(), "ciao"));
  EXPECT_EQ(chiuso.appunti, u"ciao");
  EXPECT_TRUE(chiuso.eventi.empty());
}

TEST(WindowsInject, AFailureInsideThePredictionDoesNotBlock) {
  Scrivania s;
  auto t = s.tabella();
  t.processo_della_finestra = [](Finestra) -> std::uint32_t { throw std::runtime_error("x"); };
  EXPECT_TRUE(scrivi_testo(t, "ciao"));
  EXPECT_EQ(s.eventi, CTRL_V);
}

TEST(WindowsInject, EmptyTextTouchesNeitherClipboardNorKeyboard) {
  Scrivania s;
  EXPECT_TRUE(scrivi_testo(s.tabella(), ""));
  EXPECT_FALSE(s.appunti.has_value());
  EXPECT_TRUE(s.eventi.empty());
}

TEST(WindowsInject, TextReachesTheClipboardAsUtf16) {
  Scrivania s;
  ASSERT_TRUE(scrivi_testo(s.tabella(), "perch\xC3\xA9 \xF0\x9F\x8E\xA4"));
  EXPECT_EQ(s.appunti, u"perch\u00E9 \U0001F3A4");
}

TEST(WindowsInject, WaitsForTheHotkeyToBeReleasedThenPastes) {
  Scrivania s;
  s.giu_fino_a = {{TASTO_SHIFT, 300ms}, {TASTO_WIN_SINISTRO, 500ms}};
  ASSERT_TRUE(scrivi_testo(s.tabella(), "ciao"));
  EXPECT_EQ(s.eventi, CTRL_V);
  // Both released at 500 ms, seen at the next 20 ms check, then 50 ms; V is held 30 ms.
  EXPECT_EQ(s.momenti, (std::vector<std::chrono::milliseconds>{550ms, 550ms, 580ms, 580ms}));
}

TEST(WindowsInject, ModifiersHeldPastTwoSecondsPasteAnyway) {
  Scrivania s;
  s.giu_fino_a = {{TASTO_CTRL, 3600s}, {TASTO_ALT, 3600s}};
  ASSERT_TRUE(scrivi_testo(s.tabella(), "ciao"));
  EXPECT_EQ(s.eventi, CTRL_V);
  EXPECT_EQ(s.momenti.front(), 2050ms);
}

TEST(WindowsInject, FailedKeyEventGivesFalseButCtrlIsStillReleased) {
  Scrivania s;
  s.eventi_che_falliscono = {{TASTO_V, 0}};
  EXPECT_FALSE(scrivi_testo(s.tabella(), "ciao"));
  EXPECT_EQ(s.eventi, CTRL_V);
}

TEST(WindowsInject, ClipboardFailureReachesTheCaller) {
  Scrivania s;
  s.appunti_rotti = true;
  EXPECT_THROW(scrivi_testo(s.tabella(), "ciao"), std::runtime_error);
  EXPECT_TRUE(s.eventi.empty());
}

TEST(WindowsInject, UndoSendsCtrlZWithoutTheClipboardAndHonoursTheBlock) {
  Scrivania s;
  EXPECT_TRUE(annulla(s.tabella()));
  EXPECT_EQ(s.eventi, (std::vector<std::string>{"17 giu", "90 giu", "90 su", "17 su"}));
  EXPECT_FALSE(s.appunti.has_value());

  Scrivania bloccata;
  bloccata.elevato_davanti = true;
  EXPECT_FALSE(annulla(bloccata.tabella()));
  EXPECT_TRUE(bloccata.eventi.empty());
}

TEST(WindowsInject, ElevationIsReadFromTheProcessToken) {
  struct Caso {
    const char* nome;
    Maniglia token;
    std::optional<std::uint32_t> valore;
    std::optional<bool> atteso;
  };
  const Caso casi[] = {
      {"token cannot be opened", 0, 1, std::nullopt},
      {"query fails", 0x77, std::nullopt, std::nullopt},
      {"not elevated", 0x77, 0, false},
      {"elevated", 0x77, 1, true},
  };
  for (const auto& c : casi) {
    std::vector<Maniglia> chiusi;
    TabellaToken t;
    t.apri_token = [&](Maniglia p) { return p == 0x44 ? c.token : 0; };
    t.elevazione = [&](Maniglia) { return c.valore; };
    t.chiudi = [&](Maniglia m) { chiusi.push_back(m); };
    EXPECT_EQ(processo_elevato(t, 0x44), c.atteso) << c.nome;
    EXPECT_EQ(chiusi, c.token ? std::vector<Maniglia>{c.token} : std::vector<Maniglia>{}) << c.nome;
  }
}

}  // namespace
}  // namespace vocara::windows::inject
