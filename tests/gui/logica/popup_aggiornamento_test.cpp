#include "gui/logica/popup_aggiornamento.h"

#include <gtest/gtest.h>

namespace vocara::gui::logica {
namespace {

TEST(PosizionePopupAggiornamento, CentredAndAFixedDistanceAboveTheBottomOfItsScreen) {
  struct Caso {
    Area schermo;
    int larghezza;
    Punto atteso;
  };
  const Caso casi[] = {
      {{0, 0, 1920, 1080}, 420, {750, 890}},
      {{0, 0, 1920, 1080}, 421, {749, 890}},
      // A second screen to the right of the first and lower down.
      {{1920, 200, 1280, 1024}, 400, {2360, 1034}},
      // Wider than the screen: it overflows both sides, the odd pixel on the left.
      {{0, 0, 800, 600}, 901, {-51, 410}},
  };
  for (const Caso& c : casi) {
    const Punto p = posizione_popup_aggiornamento(c.schermo, c.larghezza, 190);
    EXPECT_EQ(p.x, c.atteso.x) << c.schermo.x << "+" << c.schermo.larghezza << " " << c.larghezza;
    EXPECT_EQ(p.y, c.atteso.y) << c.schermo.y << "+" << c.schermo.altezza;
  }
}

}  // namespace
}  // namespace vocara::gui::logica
