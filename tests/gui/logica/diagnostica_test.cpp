#include <gtest/gtest.h>

#include "gui/logica/diagnostica.h"

namespace vocara::gui {
namespace {

TEST(Diagnostica, DecimalsInTheirShortestForm) {
  EXPECT_EQ(decimale(1.0), "1.0");
  EXPECT_EQ(decimale(1.333), "1.333");
  EXPECT_EQ(decimale(0.8), "0.8");
  EXPECT_EQ(decimale(2.0), "2.0");
}

TEST(Diagnostica, TheDiagnosticsTextOfEachSystem) {
  struct Caso {
    bool windows;
    platform::schermo::Misura misura;
    double moltiplicatore;
    const char* atteso;
  };
  const Caso casi[] = {
      // Windows applies its DPI factor itself: it counts in the enlargement.
      {true,
       {1920, 1080, 1.5},
       0.8,
       "schermo fisico     : 1920 x 1080\n"
       "dpi gia' applicato : 1.5\n"
       "moltiplicatore     : 0.8\n"
       "ingrandimento tot. : 1.2\n"
       "finestra richiesta : 940 x 720 -> attesi 1128 x 864 px\n"},
      // On Linux the factor is the density, which nothing applies: the multiplier is the whole
      // enlargement.
      {false,
       {3840, 2160, 2.0},
       2.0,
       "schermo fisico     : 3840 x 2160\n"
       "dpi gia' applicato : 2.0\n"
       "moltiplicatore     : 2.0\n"
       "ingrandimento tot. : 2.0\n"
       "finestra richiesta : 940 x 720 -> attesi 1880 x 1440 px\n"},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(testo_diagnostica(c.misura, c.moltiplicatore, 940, 720, c.windows), c.atteso)
        << (c.windows ? "windows" : "linux");
  }
}

}  // namespace
}  // namespace vocara::gui
