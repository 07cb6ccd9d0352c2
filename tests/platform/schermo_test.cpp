// Screen metrics and the appearance rules: the worked values of both rules, and the primary
// monitor read from recorded xrandr outputs, through a made-up xrandr on PATH as well.

#include "platform/schermo.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/schermo_linux.h"
#include "platform/processi.h"

namespace vocara::platform::schermo {
namespace {

using test::CartellaTemporanea;
using test::VariabileAmbiente;

std::string fixture(const std::string& nome) {
  const char* cartella = std::getenv("VOCARA_TEST_FIXTURES");
  EXPECT_NE(cartella, nullptr);
  return test::leggi_file(std::filesystem::path(cartella ? cartella : ".") / nome);
}

TEST(Proporzioni, WorkedValuesOfBothRules) {
  struct Caso {
    bool windows;
    int larghezza, altezza;
    double fattore;
    Proporzioni atteso;
  };
  const std::vector<Caso> casi = {
      {true, 1920, 1080, 1.0, {1.2, 940, 720}},
      {true, 1920, 1080, 1.5, {0.8, 940, 720}},
      {true, 2560, 1440, 1.25, {1.28, 940, 720}},
      {true, 3840, 2160, 1.5, {1.333, 940, 720}},
      {true, 1440, 1440, 1.0, {1.4, 940, 720}},  // 1.6 lowered twice to fit the width
      {true, 1366, 768, 1.0, {1.0, 940, 688}},
      {false, 2560, 1440, 1.0, {1.0, 940, 720}},
      {false, 3840, 2160, 2.0, {2.0, 940, 720}},
      {false, 1366, 768, 1.0, {1.0, 940, 688}},
      // Too small for even 1.0: the window shrinks to the screen.
      {true, 1024, 600, 1.0, {1.0, 940, 520}},
      {false, 1024, 600, 1.0, {1.0, 940, 520}},
      // A missing factor counts as 1.0.
      {true, 1920, 1080, 0.0, {1.2, 940, 720}},
      // Linux: a dense small screen gets less than its density when the window would not fit.
      {false, 1920, 1080, 2.0, {1.3, 940, 720}},
      {false, 2560, 1600, 1.5, {1.5, 940, 720}},
      {false, 1920, 1200, 3.0, {1.5, 940, 720}},
  };
  for (const auto& c : casi) {
    const Proporzioni a = c.windows ? calcola_aspetto(c.larghezza, c.altezza, c.fattore)
                                    : calcola_aspetto_linux(c.larghezza, c.altezza, c.fattore);
    SCOPED_TRACE(std::to_string(c.larghezza) + "x" + std::to_string(c.altezza) + " at " +
                 std::to_string(c.fattore) + (c.windows ? " (Windows)" : " (Linux)"));
    EXPECT_DOUBLE_EQ(a.moltiplicatore, c.atteso.moltiplicatore);
    EXPECT_EQ(a.larghezza, c.atteso.larghezza);
    EXPECT_EQ(a.altezza, c.atteso.altezza);
  }
}

TEST(Proporzioni, DensityFactorIsPixelsPerInchOverNinetySixAndNeverBelowOne) {
  EXPECT_DOUBLE_EQ(fattore_densita(96.0), 1.0);
  EXPECT_DOUBLE_EQ(fattore_densita(144.0), 1.5);
  EXPECT_DOUBLE_EQ(fattore_densita(192.0), 2.0);
  EXPECT_DOUBLE_EQ(fattore_densita(72.0), 1.0);
  EXPECT_DOUBLE_EQ(fattore_densita(0.0), 1.0);  // unknown
  // Linux at 192 pixels per inch on a 4K screen: multiplier 2.0.
  EXPECT_DOUBLE_EQ(proporzioni_per(Misura{3840, 2160, fattore_densita(192.0)}).moltiplicatore, 2.0);
}

TEST(Xrandr, ThePrimaryMonitorWinsThenTheFirstConnectedOne) {
  struct Caso {
    const char* file;
    std::optional<Dimensioni> atteso;
  };
  const std::vector<Caso> casi = {
      {"xrandr_un_monitor.txt", Dimensioni{1920, 1080}},
      // Side by side: the primary one, not the combined 4480 x 1440 nor the first listed.
      {"xrandr_due_monitor.txt", Dimensioni{2560, 1440}},
      // No primary: the first connected monitor that shows a mode (the one switched off does not).
      {"xrandr_senza_primario.txt", Dimensioni{1366, 768}},
      {"xrandr_spazzatura.txt", std::nullopt},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(piattaforma::analizza_xrandr(fixture(c.file)), c.atteso) << c.file;
  }
  EXPECT_EQ(piattaforma::analizza_xrandr(""), std::nullopt);
  // Xvfb's own output.
  EXPECT_EQ(piattaforma::analizza_xrandr("Screen 0: minimum 1 x 1, current 1280 x 1024\n"
                                         "screen connected 1280x1024+0+0 0mm x 0mm\n"),
            (Dimensioni{1280, 1024}));
}

class XrandrFinto : public ::testing::Test {
 protected:
  XrandrFinto()
      : cat_(platform::trova_programma("cat").value_or("/bin/cat")),
        sleep_(platform::trova_programma("sleep").value_or("/bin/sleep")),
        path_("PATH", cartella_.percorso().c_str()) {}

  void xrandr(const std::string& corpo) {
    const auto file = cartella_ / "xrandr";
    test::scrivi_file(file,
                      "#!/bin/sh\necho $$ > '" + (cartella_ / "pid").string() + "'\n" + corpo);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
  void stampa(const std::string& nome_fixture, int codice = 0) {
    const char* cartella = std::getenv("VOCARA_TEST_FIXTURES");
    xrandr(cat_.string() + " '" +
           (std::filesystem::path(cartella ? cartella : ".") / nome_fixture).string() + "'\nexit " +
           std::to_string(codice) + "\n");
  }

  CartellaTemporanea cartella_;
  std::filesystem::path cat_, sleep_;
  VariabileAmbiente path_;
  const DatiToolkit toolkit_{{4480, 1440}, 1.0, 192.0};
};

TEST_F(XrandrFinto, MetricsUseThePrimaryMonitorAndTheDensity) {
  stampa("xrandr_due_monitor.txt");
  EXPECT_EQ(monitor_primario(), (Dimensioni{2560, 1440}));
  EXPECT_EQ(metriche_schermo(toolkit_), (Misura{2560, 1440, 2.0}));
  EXPECT_EQ(area_lavoro(toolkit_), (Rettangolo{0, 0, 2560, 1440}));
}

TEST_F(XrandrFinto, WithoutAnUsableXrandrTheToolkitsScreenServes) {
  // Missing.
  EXPECT_EQ(monitor_primario(), std::nullopt);
  EXPECT_EQ(metriche_schermo(toolkit_), (Misura{4480, 1440, 2.0}));
  EXPECT_EQ(area_lavoro(toolkit_), (Rettangolo{0, 0, 4480, 1440}));
  // Failing, even with a usable line in what it printed.
  stampa("xrandr_un_monitor.txt", 1);
  EXPECT_EQ(monitor_primario(), std::nullopt);
  // Printing nothing usable.
  stampa("xrandr_spazzatura.txt");
  EXPECT_EQ(metriche_schermo(DatiToolkit{{1366, 768}, 1.0, 0.0}), (Misura{1366, 768, 1.0}));
}

TEST_F(XrandrFinto, AHangingXrandrIsKilledAtItsLimit) {
  xrandr("exec " + sleep_.string() + " 30\n");
  EXPECT_EQ(monitor_primario(), std::nullopt);
  const pid_t pid = static_cast<pid_t>(std::stol("0" + test::leggi_file(cartella_ / "pid")));
  ASSERT_GT(pid, 0);
  EXPECT_NE(::kill(pid, 0), 0) << "xrandr still running or never reaped";
}

}  // namespace
}  // namespace vocara::platform::schermo
