#include "platform/windows/schermo_logica.h"

#include <cmath>

namespace vocara::windows::schermo {

namespace {

double fattore(const DatiToolkit& toolkit) {
  return std::isfinite(toolkit.fattore_dpi) && toolkit.fattore_dpi > 0.0 ? toolkit.fattore_dpi
                                                                         : 1.0;
}

}  // namespace

Misura misura(const Tabella& t, const DatiToolkit& toolkit) {
  const double f = fattore(toolkit);
  const int larghezza = t.metrica ? t.metrica(SM_CXSCREEN_INDICE) : 0;
  const int altezza = t.metrica ? t.metrica(SM_CYSCREEN_INDICE) : 0;
  if (larghezza >= LARGHEZZA_MINIMA && altezza >= ALTEZZA_MINIMA) {
    return Misura{larghezza, altezza, f};
  }
  return Misura{static_cast<int>(toolkit.schermo.larghezza * f),
                static_cast<int>(toolkit.schermo.altezza * f), f};
}

Rettangolo area_lavoro(const Tabella& t, const DatiToolkit& toolkit) {
  const std::optional<Rettangolo> fisica = t.area_di_lavoro ? t.area_di_lavoro() : std::nullopt;
  if (!fisica || fisica->destra <= fisica->sinistra || fisica->basso <= fisica->alto) {
    return Rettangolo{0, 0, toolkit.schermo.larghezza, toolkit.schermo.altezza};
  }
  const double f = fattore(toolkit);
  const auto unita = [f](int px) { return static_cast<int>(std::lround(px / f)); };
  return Rettangolo{unita(fisica->sinistra), unita(fisica->alto), unita(fisica->destra),
                    unita(fisica->basso)};
}

}  // namespace vocara::windows::schermo
