// The two appearance rules are plain arithmetic, the same on every system: the Windows build and
// the Linux build both compile this file.

#include <algorithm>
#include <cmath>

#include "platform/schermo.h"

namespace vocara::platform::schermo {

namespace {

double arrotonda(double valore, int decimali) {
  const double scala = std::pow(10.0, decimali);
  return std::round(valore * scala) / scala;
}

// Steps 3 and 4, shared by both rules: lower the enlargement by 0.1 while the window does not fit,
// then the window size in design units, never larger than the ideal one.
Proporzioni adatta(int larghezza, int altezza, double totale, double moltiplicatore_per_totale) {
  while (totale > TOTALE_MIN && (LARGHEZZA_IDEALE * totale > larghezza - MARGINE ||
                                 ALTEZZA_IDEALE * totale > altezza - MARGINE)) {
    totale = arrotonda(totale - 0.1, 2);
  }
  // A screen smaller than the margins would give a window of no size at all.
  const int l = std::max(
      1, std::min(LARGHEZZA_IDEALE, static_cast<int>(std::floor((larghezza - MARGINE) / totale))));
  const int a = std::max(
      1, std::min(ALTEZZA_IDEALE, static_cast<int>(std::floor((altezza - MARGINE) / totale))));
  return Proporzioni{arrotonda(totale / moltiplicatore_per_totale, 3), l, a};
}

double fattore_valido(double fattore) {
  return (std::isfinite(fattore) && fattore > 0.0) ? fattore : 1.0;
}

}  // namespace

Proporzioni calcola_aspetto(int larghezza, int altezza, double fattore_dpi) {
  const double fattore = fattore_valido(fattore_dpi);
  const double totale = std::clamp(arrotonda(static_cast<double>(altezza) / ALTEZZA_RIFERIMENTO, 2),
                                   TOTALE_MIN, TOTALE_MAX);
  // The toolkit multiplies what it is given by the DPI scaling it applies already: giving it the
  // total would enlarge twice.
  return adatta(larghezza, altezza, totale, fattore);
}

Proporzioni calcola_aspetto_linux(int larghezza, int altezza, double fattore_densita) {
  // The density, not the height: a 1440-pixel monitor at normal density is not a dense screen.
  const double totale =
      std::clamp(arrotonda(fattore_valido(fattore_densita), 2), TOTALE_MIN, TOTALE_MAX);
  return adatta(larghezza, altezza, totale, 1.0);
}

double fattore_densita(double pollice_px) {
  const double dpi = (std::isfinite(pollice_px) && pollice_px > 0.0) ? pollice_px : DPI_NORMALE;
  return std::max(1.0, dpi / DPI_NORMALE);
}

}  // namespace vocara::platform::schermo
