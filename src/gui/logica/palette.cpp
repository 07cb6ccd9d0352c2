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
    // Under the pointer a grey text turns TESTO_CHIARO; the mini output chip keeps its accent on
    // the accent's soft background.
    VOCE(TESTO_CHIARO, CAMPO_HOVER),
    VOCE(ACCENTO_SCURO, ACCENTO_TENUE),
    // The floating bar: chips, the ✕, the Dictionary button, captions, the pop-up menus.
    VOCE(TESTO_GRIGIO, SFONDO_CAMPO),
    VOCE(TESTO_CHIARO, SFONDO_CAMPO),
    // The satellite's rewrite face and the presentation's "Try it now": white on the full accent.
    VOCE(BIANCO, ACCENTO_PIENO),
    VOCE(BIANCO, ACCENTO_PIENO_HOVER),
    // Toasts, the hotkey hint and its caps.
    VOCE(ROSSO_REC, PILLOLA_ERRORE),
    VOCE(TESTO_SUGGERIMENTO, SFONDO_SUGGERIMENTO),
    VOCE(TESTO_SUGGERIMENTO, TASTO_SUGGERIMENTO),
    VOCE(PIU_SUGGERIMENTO, SFONDO_SUGGERIMENTO),
    // The presentation's canvas: captions on the sample desktop, the sample field's text and its
    // selection, the key cap, the menu's values, "REC" on the miniature bar.
    VOCE(TESTO_GRIGIO, SFONDO_FINESTRA),
    VOCE(TESTO_CHIARO, FINESTRA_FINTA),
    VOCE(TESTO_CHIARO, TASTO_FINTO),
    VOCE(TESTO_CHIARO, ACCENTO_TENUE),
    VOCE(ROSSO_REC_FINTO, SFONDO_CARTA),
};

const std::vector<TestoSuSfondo> BORDI_SU_SFONDI = {
    // Fields, outlined buttons, lists, key caps and chips on every surface they stand on.
    VOCE(BORDO_INPUT, SFONDO_FINESTRA),
    VOCE(BORDO_INPUT, SFONDO_CARTA),
    VOCE(BORDO_INPUT, SFONDO_LOG),
    VOCE(BORDO_INPUT, SFONDO_RAIL),
    // The Home selectors' frames, the scroll bars' handles.
    VOCE(BORDO_DEFINITO, SFONDO_FINESTRA),
    VOCE(BORDO_DEFINITO, SFONDO_CARTA),
    // Focus rings.
    VOCE(ACCENTO_SCURO, SFONDO_FINESTRA),
    VOCE(ACCENTO_SCURO, SFONDO_CARTA),
    VOCE(ACCENTO_SCURO, ACCENTO_TENUE),
    VOCE(TESTO_CHIARO, ACCENTO_PIENO),
    VOCE(AMBRA_LUCE, SCURO_PIENO),
    // Icons that are a control's only label: the Support page's white microphone on the accent
    // and on the recording red, the bar's sliders and the grip.
    VOCE(BIANCO, ACCENTO_PIENO),
    VOCE(BIANCO, ACCENTO_PIENO_HOVER),
    VOCE(BIANCO, ROSSO_REC),
    VOCE(TESTO_GRIGIO, SFONDO_CARTA),
    // The undo face's accent edge; the drop-down arrow's accent square.
    VOCE(ACCENTO, SFONDO_CARTA),
    VOCE(BIANCO, ACCENTO),
};

#undef VOCE

}  // namespace vocara::gui
