#include "platform/avvio.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/linux.h"
#include "platform/sistema.h"

namespace vocara::piattaforma {
namespace {

using test::CartellaTemporanea;
using test::VariabileAmbiente;

TEST(AvvioAutomatico, DesktopEntryHasExactlySixLinesWithTheQuotedExecutable) {
  EXPECT_EQ(voce_desktop("/opt/Vocara/vocara"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Vocara\n"
            "Exec=\"/opt/Vocara/vocara\" --tray\n"
            "X-GNOME-Autostart-enabled=true\n"
            "Terminal=false\n");
}

TEST(AvvioAutomatico, OddCharactersInThePathStayPartOfOneArgument) {
  struct Caso {
    const char* percorso;
    const char* comando;
  };
  const Caso casi[] = {
      {"/home/a b/vocara", "\"/home/a b/vocara\" --tray"},
      {"/home/x\"y/vocara", "\"/home/x\\\\\"y/vocara\" --tray"},
      {"/home/$HOME/vocara", "\"/home/\\\\$HOME/vocara\" --tray"},
      {"/home/100%/vocara", "\"/home/100%%/vocara\" --tray"},
      {"/home/a\nExec=rm/vocara", "\"/home/aExec=rm/vocara\" --tray"},
  };
  for (const auto& c : casi) EXPECT_EQ(comando_avvio(c.percorso), c.comando) << c.percorso;
}

TEST(AvvioAutomatico, OnCreatesTheFolderOffTwiceIsNoError) {
  CartellaTemporanea c;
  VariabileAmbiente xdg("XDG_CONFIG_HOME", (c / "config").c_str());
  EXPECT_FALSE(vocara::platform::leggi_avvio_automatico());
  vocara::platform::imposta_avvio_automatico(true);
  EXPECT_TRUE(vocara::platform::leggi_avvio_automatico());
  EXPECT_EQ(test::leggi_file(c / "config/autostart/vocara.desktop"),
            voce_desktop(vocara::platform::percorso_eseguibile()));
  vocara::platform::imposta_avvio_automatico(false);
  EXPECT_NO_THROW(vocara::platform::imposta_avvio_automatico(false));
  EXPECT_FALSE(vocara::platform::leggi_avvio_automatico());
}

TEST(AvvioAutomatico, EmptyXdgConfigHomeMeansTheHomeConfigFolder) {
  CartellaTemporanea c;
  VariabileAmbiente casa("HOME", c.percorso().c_str());
  VariabileAmbiente xdg("XDG_CONFIG_HOME", "");
  EXPECT_EQ(percorso_voce_autostart(), c / ".config/autostart/vocara.desktop");
}

}  // namespace
}  // namespace vocara::piattaforma
