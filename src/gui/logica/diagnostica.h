#pragma once
// The text of diagnostica_ui.txt: what the appearance rules measured and decided, for whoever
// looks into a window that opens too large or too small.

#include <string>

#include "platform/schermo.h"
#include "platform/sistema.h"

namespace vocara::gui {

// Five lines: the physical screen, the factor already applied, the multiplier, the total
// enlargement and the window asked for with the pixels expected. `windows`: Windows applies its
// DPI scaling itself, which then counts in the enlargement.
std::string testo_diagnostica(const platform::schermo::Misura& misura, double moltiplicatore,
                              int larghezza, int altezza, bool windows = platform::WINDOWS);

// A number in its shortest decimal form with at least one decimal: 1.0, 1.333.
std::string decimale(double valore);

}  // namespace vocara::gui
