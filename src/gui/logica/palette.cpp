#include "gui/logica/palette.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace vocara::gui {

namespace {

double canale_lineare(int valore) {
  const double c = valore / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int esadecimale(std::string_view coppia_cifre) {
  return std::stoi(std::string(coppia_cifre), nullptr, 16);
}

double luminanza(std::string_view colore) {
  if (colore.size() != 7 || colore[0] != '#') {
    throw std::invalid_argument("colore non nella forma #rrggbb: " + std::string(colore));
  }
  return 0.2126 * canale_lineare(esadecimale(colore.substr(1, 2))) +
         0.7152 * canale_lineare(esadecimale(colore.substr(3, 2))) +
         0.0722 * canale_lineare(esadecimale(colore.substr(5, 2)));
}

}  // namespace

double rapporto_contrasto(std::string_view colore_a, std::string_view colore_b) {
  const double a = luminanza(colore_a);
  const double b = luminanza(colore_b);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

#define VOCE(testo, sfondo)        \
  TestoSuSfondo {                  \
#testo, testo, #sfondo, sfondo \
  }

const std::vector<TestoSuSfondo> TESTI_SU_SFONDI = {
    // Titles, body text and secondary text on every surface. Under the pointer (CAMPO_HOVER) a
    // grey or red text turns TESTO_CHIARO.
    VOCE(TESTO_CHIARO, SFONDO_FINESTRA),
    VOCE(TESTO_CHIARO, SFONDO_RAIL),
    VOCE(TESTO_CHIARO, SFONDO_CARTA),
    VOCE(TESTO_CHIARO, SFONDO_CAMPO),
    VOCE(TESTO_CHIARO, CAMPO_HOVER),
    VOCE(TESTO_CHIARO, SFONDO_LOG),
    VOCE(TESTO_CHIARO, ACCENTO_TENUE),
    VOCE(TESTO_GRIGIO, SFONDO_FINESTRA),
    VOCE(TESTO_GRIGIO, SFONDO_RAIL),
    VOCE(TESTO_GRIGIO, SFONDO_CARTA),
    VOCE(TESTO_GRIGIO, SFONDO_CAMPO),
    VOCE(TESTO_GRIGIO, SFONDO_LOG),
    // Kickers, the active rail row, highlighted selectors and the tip box.
    VOCE(ACCENTO_SCURO, SFONDO_FINESTRA),
    VOCE(ACCENTO_SCURO, SFONDO_CARTA),
    VOCE(ACCENTO_SCURO, ACCENTO_TENUE),
    VOCE(ACCENTO_SCURO, SFONDO_CAMPO),
    // Buttons with white text.
    VOCE(BIANCO, ACCENTO_PIENO),
    VOCE(BIANCO, ACCENTO_PIENO_HOVER),
    // Warnings in the pages.
    VOCE(ROSSO_TESTO, SFONDO_FINESTRA),
    VOCE(ROSSO_TESTO, SFONDO_CARTA),
    // The dark "Did you know?" card and the session log.
    VOCE(TESTO_SCHEDA_SCURA, SCURO_PIENO),
    VOCE(TESTO_SCHEDA_SCURA, HOVER_SCHEDA_SCURA),
    VOCE(CORPO_SCHEDA_SCURA, SCURO_PIENO),
    VOCE(AMBRA_LUCE, SCURO_PIENO),
    VOCE(PUNTO_SPENTO, SCURO_PIENO),
};

#undef VOCE

}  // namespace vocara::gui
