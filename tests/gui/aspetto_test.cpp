#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "comune/cartella_temporanea.h"
#include "gui/aspetto.h"
#include "gui/logica/diagnostica.h"
#include "gui/scala.h"

namespace vocara::gui {
namespace {

TEST(Aspetto, TheDiagnosticsFileHoldsTheTextOfThisSystem) {
  test::CartellaTemporanea cartella;
  const platform::schermo::Misura misura{1920, 1080, 1.0};
  Aspetto::scrivi_diagnostica(cartella.percorso(), misura, 1.0, 940, 720);
  EXPECT_EQ(test::leggi_file(cartella / "diagnostica_ui.txt"),
            testo_diagnostica(misura, 1.0, 940, 720));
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
