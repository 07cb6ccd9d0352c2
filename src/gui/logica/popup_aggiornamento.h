#pragma once
// Where the update pop-up goes and how long it stays: plain rules, no Qt.

namespace vocara::gui::logica {

// The pop-up goes away by itself after this long; the next ready installer brings it back.
inline constexpr int DURATA_POPUP_AGGIORNAMENTO_MS = 24000;
// Distance of its top edge from the bottom of the screen, in design units: above the toasts.
inline constexpr int DISTANZA_POPUP_AGGIORNAMENTO_DAL_FONDO = 190;

struct Area {
  int x = 0, y = 0, larghezza = 0, altezza = 0;
};
struct Punto {
  int x = 0, y = 0;
};

// Centred horizontally on the screen, `dal_fondo` pixels above its bottom edge. A pop-up wider
// than the screen overflows both sides equally (the division rounds towards minus infinity).
constexpr Punto posizione_popup_aggiornamento(const Area& schermo, int larghezza, int dal_fondo) {
  const int margine = schermo.larghezza - larghezza;
  const int mezzo = margine >= 0 ? margine / 2 : -((-margine + 1) / 2);
  return {schermo.x + mezzo, schermo.y + schermo.altezza - dal_fondo};
}

}  // namespace vocara::gui::logica
