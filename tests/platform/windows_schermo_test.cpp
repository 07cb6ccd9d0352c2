// The screen as Windows measures it, turned into the appearance rules' measurement and the bar's
// work area.
#include <gtest/gtest.h>

#include "platform/windows/schermo_logica.h"

namespace vocara::windows::schermo {
namespace {

using platform::schermo::Dimensioni;

Tabella tabella(int larghezza, int altezza, std::optional<Rettangolo> area = std::nullopt) {
  Tabella t;
  t.metrica = [=](int indice) { return indice == SM_CXSCREEN_INDICE ? larghezza : altezza; };
  t.area_di_lavoro = [=] { return area; };
  return t;
}

TEST(SchermoWindows, Misura) {
  struct Caso {
    const char* nome;
    int larghezza, altezza;
    DatiToolkit toolkit;
    Misura attesa;
  } casi[] = {
      {"the system's physical size", 2560, 1440, {{1707, 960}, 1.5, 0}, {2560, 1440, 1.5}},
      {"no DPI factor counts as 1.0", 1920, 1080, {{1920, 1080}, 0.0, 0}, {1920, 1080, 1.0}},
      {"a failed call falls back on the toolkit", 0, 0, {{1280, 720}, 1.5, 0}, {1920, 1080, 1.5}},
      {"a too small answer falls back too", 320, 200, {{1366, 768}, 1.0, 0}, {1366, 768, 1.0}},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(misura(tabella(c.larghezza, c.altezza), c.toolkit), c.attesa) << c.nome;
  }
}

TEST(SchermoWindows, AreaDiLavoroNelleUnitaDelToolkit) {
  const DatiToolkit toolkit{{1707, 960}, 1.5, 0};
  // A taskbar of 60 physical pixels at the bottom of a 2560 x 1440 screen at 150 %.
  EXPECT_EQ(area_lavoro(tabella(2560, 1440, Rettangolo{0, 0, 2560, 1380}), toolkit),
            (Rettangolo{0, 0, 1707, 920}));
  EXPECT_EQ(area_lavoro(tabella(2560, 1440), toolkit), (Rettangolo{0, 0, 1707, 960}))
      << "no answer: the toolkit's screen";
  EXPECT_EQ(area_lavoro(tabella(2560, 1440, Rettangolo{10, 10, 10, 10}), toolkit),
            (Rettangolo{0, 0, 1707, 960}))
      << "an empty area is no answer";
}

}  // namespace
}  // namespace vocara::windows::schermo
