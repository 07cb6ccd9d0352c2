#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "comune/cartella_temporanea.h"
#include "gui/aspetto.h"
#include "gui/scala.h"

namespace vocara::gui {
namespace {

TEST(Aspetto, DecimalsInTheirShortestForm) {
  EXPECT_EQ(Aspetto::decimale(1.0), "1.0");
  EXPECT_EQ(Aspetto::decimale(1.333), "1.333");
  EXPECT_EQ(Aspetto::decimale(0.8), "0.8");
  EXPECT_EQ(Aspetto::decimale(2.0), "2.0");
}

TEST(Aspetto, TheDiagnosticsTextOfEachSystem) {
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
    EXPECT_EQ(Aspetto::testo_diagnostica(c.misura, c.moltiplicatore, 940, 720, c.windows), c.atteso)
        << (c.windows ? "windows" : "linux");
  }
}

TEST(Aspetto, TheDiagnosticsFileHoldsTheTextOfThisSystem) {
  test::CartellaTemporanea cartella;
  const platform::schermo::Misura misura{1920, 1080, 1.0};
  Aspetto::scrivi_diagnostica(cartella.percorso(), misura, 1.0, 940, 720);
  EXPECT_EQ(test::leggi_file(cartella / "diagnostica_ui.txt"),
            Aspetto::testo_diagnostica(misura, 1.0, 940, 720));
}

TEST(Aspetto, AFolderThatCannotBeWrittenIsIgnored) {
  EXPECT_NO_THROW(
      Aspetto::scrivi_diagnostica("/proc/vocara-nessuna", {1920, 1080, 1.0}, 1.0, 940, 720));
}

TEST(Aspetto, ContentTallerThanTheTargetShrinksTheScaling) {
  struct Caso {
    int altezza_richiesta;
    double scala_attesa;
  };
  for (const Caso& c : {Caso{792, 720.0 / 792}, Caso{1300, 0.6}, Caso{700, 1.0}}) {
    imposta_scala(1.0);
    int ricostruzioni = 0;
    Aspetto aspetto([&] { ++ricostruzioni; });
    QWidget finestra;
    auto* colonna = new QVBoxLayout(&finestra);
    colonna->setContentsMargins(0, 0, 0, 0);
    auto* contenuto = new QWidget(&finestra);
    contenuto->setMinimumSize(600, c.altezza_richiesta);
    colonna->addWidget(contenuto);
    const bool cambiata = aspetto.adatta_scaling_al_contenuto(&finestra, 940, 720);
    EXPECT_EQ(cambiata, c.scala_attesa != 1.0) << c.altezza_richiesta;
    EXPECT_NEAR(scala(), c.scala_attesa, 0.02) << c.altezza_richiesta;
    EXPECT_EQ(ricostruzioni, cambiata ? 1 : 0);
  }
  imposta_scala(1.0);
}

}  // namespace
}  // namespace vocara::gui
