// The global shortcuts portal for real: xdg-desktop-portal on a private session bus, in front of
// a scripted desktop backend (bus_portale.h). The session is created, the shortcut bound with the
// combination proposed, and the desktop's Activated and Deactivated become press and release; a
// desktop that refuses leaves a reason in the log and the control command still working; a
// desktop that registers only what the session was created with (KDE Plasma 5) is served
// without a BindShortcuts, a shortcut without keys is never called bound, and a session the
// desktop closes is opened again.

#include "platform/piattaforma/portale_scorciatoie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bus_portale.h"
#include "comune/registro_chiamate.h"
#include "platform/piattaforma/attivazione.h"
#include "platform/piattaforma/comando_ptt.h"

namespace vocara::piattaforma {
namespace {

using test::aspetta_che;
using namespace std::chrono_literals;

std::filesystem::path portale_finto() {
  const char* p = std::getenv("VOCARA_PORTALE_FINTO");
  return p ? p : "portale_finto";
}

class Portale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(test::PORTALE_FRONTEND))
        << test::PORTALE_FRONTEND << " is missing: scripts/install-deps.sh installs it";
  }

  std::vector<std::string> voci() const { return registro_.voci(); }
  bool c_e(std::string_view parte) const { return registro_.contiene(parte); }

  PortaleScorciatoie::Opzioni opzioni(Attivazione& a) {
    PortaleScorciatoie::Opzioni o;
    o.descrizione = "Dettatura Vocara";
    o.combo = "Shift + Windows";
    o.su_pressione = [&a] { a.premi("portale"); };
    o.su_rilascio = [&a] { a.rilascia("portale"); };
    o.log = registro_.log();
    o.su_fallimento = registro_.gestore("non legata");
    return o;
  }

  test::RegistroChiamate registro_;
};

TEST_F(Portale, TheDesktopsShortcutDrivesPressAndRelease) {
  test::BusPortale bus(portale_finto(), test::Desktop::accetta);
  ASSERT_TRUE(bus.pronto());
  test::VariabileAmbiente indirizzo("DBUS_SESSION_BUS_ADDRESS", bus.indirizzo().c_str());
  EXPECT_TRUE(versione_portale_scorciatoie().has_value());

  Attivazione a(registro_.gestore("giu"), registro_.gestore("su"));
  PortaleScorciatoie p(opzioni(a));
  p.avvia();
  ASSERT_TRUE(aspetta_che([&] { return p.legato() || p.fallito(); }, 20s));
  ASSERT_TRUE(p.legato()) << (voci().empty() ? "" : voci().back());
  EXPECT_TRUE(
      c_e("[HOTKEY] Portale delle scorciatoie: la combinazione 'Shift + Windows' e' di soli "
          "modificatori, che il desktop non lega: si propone SHIFT+LOGO+d."));
  EXPECT_TRUE(
      c_e("[HOTKEY] Portale delle scorciatoie: combinazione legata (finto: SHIFT+LOGO+d)."));
  EXPECT_FALSE(c_e("non legata"));
  const auto chiamate = bus.registro();
  ASSERT_EQ(chiamate.size(), 3u);
  // The real portal hands the backend the shortcuts given at the session's creation.
  EXPECT_TRUE(
      chiamate[0].starts_with("CreateSession app_id= session=/org/freedesktop/portal/"
                              "desktop/session/"))
      << chiamate[0];
  EXPECT_TRUE(chiamate[0].ends_with(" shortcuts=dettatura:SHIFT+LOGO+d")) << chiamate[0];
  EXPECT_EQ(chiamate[1], "ListShortcuts");
  EXPECT_EQ(chiamate[2],
            "BindShortcuts id=dettatura description=Dettatura Vocara "
            "preferred_trigger=SHIFT+LOGO+d");

  ASSERT_TRUE(bus.tasti("Premi"));
  ASSERT_TRUE(aspetta_che([&] { return a.premuta(); }));
  ASSERT_TRUE(bus.tasti("Rilascia"));
  ASSERT_TRUE(aspetta_che([&] { return !a.premuta(); }));
  ASSERT_TRUE(bus.tasti("Premi"));
  ASSERT_TRUE(bus.tasti("Rilascia"));
  ASSERT_TRUE(aspetta_che([&] { return registro_.conta("su") == 2; }));
  auto v = voci();
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& s) { return s.size() > 3; }), v.end());
  EXPECT_EQ(v, (std::vector<std::string>{"giu", "su", "giu", "su"}));
}

TEST_F(Portale, ARefusalIsLoggedAndTheControlCommandStillWorks) {
  test::BusPortale bus(portale_finto(), test::Desktop::rifiuta);
  ASSERT_TRUE(bus.pronto());
  test::VariabileAmbiente indirizzo("DBUS_SESSION_BUS_ADDRESS", bus.indirizzo().c_str());
  test::CartellaTemporanea cartella;

  Attivazione a(registro_.gestore("giu"), registro_.gestore("su"));
  ServerComando comando(
      cartella / "vocara_comando.sock",
      [&a](AzionePtt azione) {
        if (azione == AzionePtt::premi) a.premi("--ptt");
        if (azione == AzionePtt::rilascia) a.rilascia("--ptt");
      },
      nullptr);
  ASSERT_TRUE(comando.avvia());
  PortaleScorciatoie p(opzioni(a));
  p.avvia();
  ASSERT_TRUE(aspetta_che([&] { return p.fallito(); }, 20s));
  EXPECT_FALSE(p.legato());
  EXPECT_TRUE(
      c_e("[HOTKEY] Portale delle scorciatoie: combinazione rifiutata dal desktop. La "
          "combinazione resta sugli altri comandi ('vocara --ptt')."))
      << (voci().empty() ? "" : voci().back());
  // The user is told once the reason is in the log.
  EXPECT_TRUE(aspetta_che([&] { return c_e("non legata"); }));

  EXPECT_EQ(invia_comando(cartella / "vocara_comando.sock", "press"), platform::EsitoPtt::eseguito);
  EXPECT_EQ(invia_comando(cartella / "vocara_comando.sock", "release"),
            platform::EsitoPtt::eseguito);
  EXPECT_TRUE(c_e("giu"));
  EXPECT_TRUE(c_e("su"));
}

TEST_F(Portale, ADesktopThatRegistersAtSessionCreationIsNotAskedToBindAndReopens) {
  test::BusPortale bus(portale_finto(), test::Desktop::kde);
  ASSERT_TRUE(bus.pronto());
  test::VariabileAmbiente indirizzo("DBUS_SESSION_BUS_ADDRESS", bus.indirizzo().c_str());

  Attivazione a(registro_.gestore("giu"), registro_.gestore("su"));
  PortaleScorciatoie p(opzioni(a));
  p.avvia();
  ASSERT_TRUE(aspetta_che([&] { return p.legato() || p.fallito(); }, 20s));
  ASSERT_TRUE(p.legato()) << (voci().empty() ? "" : voci().back());
  // Listed with its keys: no BindShortcuts, which on KDE opens the shortcut settings.
  auto chiamate = bus.registro();
  ASSERT_EQ(chiamate.size(), 2u);
  EXPECT_TRUE(chiamate[0].ends_with(" shortcuts=dettatura:SHIFT+LOGO+d")) << chiamate[0];
  EXPECT_EQ(chiamate[1], "ListShortcuts");

  // The desktop ends the session: a new one is opened and the keys work through it.
  ASSERT_TRUE(bus.tasti("Chiudi"));
  ASSERT_TRUE(aspetta_che(
      [&] {
        const auto r = bus.registro();
        return std::count_if(r.begin(), r.end(),
                             [](const auto& x) { return x.starts_with("CreateSession"); }) == 2 &&
               p.legato();
      },
      20s))
      << (voci().empty() ? "" : voci().back());
  EXPECT_TRUE(
      c_e("[HOTKEY] Portale delle scorciatoie: il desktop ha chiuso la sessione: se ne "
          "apre un'altra."));
  ASSERT_TRUE(bus.tasti("Premi"));
  ASSERT_TRUE(aspetta_che([&] { return a.premuta(); }));
  ASSERT_TRUE(bus.tasti("Rilascia"));
  ASSERT_TRUE(aspetta_che([&] { return !a.premuta(); }));
}

TEST_F(Portale, AShortcutTheDesktopGaveNoKeysIsNeverCalledBound) {
  test::BusPortale bus(portale_finto(), test::Desktop::kde);
  ASSERT_TRUE(bus.pronto());
  test::VariabileAmbiente indirizzo("DBUS_SESSION_BUS_ADDRESS", bus.indirizzo().c_str());

  Attivazione a(nullptr, nullptr);
  PortaleScorciatoie::Opzioni o = opzioni(a);
  o.combo = "";  // nothing to propose: the desktop registers the shortcut without keys
  PortaleScorciatoie p(std::move(o));
  p.avvia();
  ASSERT_TRUE(aspetta_che([&] { return p.legato() || p.fallito(); }, 20s));
  EXPECT_FALSE(p.legato());
  EXPECT_TRUE(
      c_e("[HOTKEY] Portale delle scorciatoie: il desktop conosce la scorciatoia ma non le ha dato "
          "tasti: assegnali nelle sue impostazioni delle scorciatoie. La combinazione resta sugli "
          "altri comandi ('vocara --ptt')."))
      << (voci().empty() ? "" : voci().back());
  EXPECT_FALSE(c_e("combinazione legata"));
  EXPECT_TRUE(aspetta_che([&] { return c_e("non legata"); }));
  const auto chiamate = bus.registro();
  ASSERT_EQ(chiamate.size(), 3u);
  EXPECT_EQ(chiamate[1], "ListShortcuts");
  EXPECT_TRUE(chiamate[2].starts_with("BindShortcuts id=dettatura")) << chiamate[2];
}

TEST_F(Portale, NoPortalOnTheBusOrNoBusAtAll) {
  test::CartellaTemporanea cartella;
  {
    test::VariabileAmbiente indirizzo("DBUS_SESSION_BUS_ADDRESS",
                                      ("unix:path=" + (cartella / "nessun-bus").string()).c_str());
    EXPECT_FALSE(versione_portale_scorciatoie().has_value());
  }
  std::vector<std::string> righe;
  Attivazione a(nullptr, nullptr);
  {
    test::VariabileAmbiente indirizzo("DBUS_SESSION_BUS_ADDRESS",
                                      ("unix:path=" + (cartella / "nessun-bus").string()).c_str());
    PortaleScorciatoie::Opzioni o = opzioni(a);
    PortaleScorciatoie p(std::move(o));
    p.avvia();
    ASSERT_TRUE(aspetta_che([&] { return p.fallito(); }));
  }
  EXPECT_TRUE(c_e("[HOTKEY] Portale delle scorciatoie: connessione al bus di sessione"));
}

}  // namespace
}  // namespace vocara::piattaforma
