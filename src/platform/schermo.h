#pragma once
// The screen the program runs on, and the two rules that turn it into the interface's enlargement
// and window size. The window is designed for 940 x 720 design units; the multiplier turns design
// units into pixels.

#include <optional>

#include "platform/rettangolo.h"

namespace vocara::platform::schermo {

inline constexpr int ALTEZZA_RIFERIMENTO = 900;  // physical height that counts as 1.0 on Windows
inline constexpr int LARGHEZZA_IDEALE = 940;     // design units
inline constexpr int ALTEZZA_IDEALE = 720;       // design units
inline constexpr int MARGINE = 80;               // pixels kept free around the window, each way
inline constexpr double TOTALE_MIN = 1.0;
inline constexpr double TOTALE_MAX = 2.0;
inline constexpr double DPI_NORMALE = 96.0;  // pixels per inch that count as density 1.0

struct Dimensioni {
  int larghezza = 0;
  int altezza = 0;
  bool operator==(const Dimensioni&) const = default;
};

// Physical width and height in pixels, and the factor: on Windows the DPI scaling the toolkit
// already applies, on Linux the pixel density factor.
struct Misura {
  int larghezza = 0;
  int altezza = 0;
  double fattore = 1.0;
  bool operator==(const Misura&) const = default;
};

// The toolkit's multiplier, and the window size in design units.
struct Proporzioni {
  double moltiplicatore = 1.0;
  int larghezza = LARGHEZZA_IDEALE;
  int altezza = ALTEZZA_IDEALE;
  bool operator==(const Proporzioni&) const = default;
};

// What the toolkit knows of the screen and the main window, which the system side completes.
struct DatiToolkit {
  Dimensioni schermo;        // the screen size the toolkit reports, in pixels
  double fattore_dpi = 1.0;  // the DPI scaling the toolkit applies to the main window
  double pollice_px = 0.0;   // one inch in pixels as the windowing system reports it; 0 unknown
};

// Windows rule: the enlargement follows the physical height (900 px = 1.0) and the part the
// toolkit already applies is taken out of the multiplier. A missing or zero factor counts as 1.0.
Proporzioni calcola_aspetto(int larghezza, int altezza, double fattore_dpi);
// Linux rule (_calcola_aspetto_linux): the enlargement follows the density factor, and the
// multiplier is the enlargement itself, since the system scales nothing.
Proporzioni calcola_aspetto_linux(int larghezza, int altezza, double fattore_densita);

// Pixels per inch over DPI_NORMALE, at least 1.0; 96 when the value is unknown (0 or less).
double fattore_densita(double pollice_px);

// The primary monitor's size from `xrandr` (3 s at most); nothing when it cannot be had. Linux.
std::optional<Dimensioni> monitor_primario();

// The measurement of the screen for the appearance rules: on Linux the primary monitor (else the
// toolkit's screen) with the density factor; the toolkit's DPI factor is not used there.
Misura metriche_schermo(const DatiToolkit& toolkit);
// The rule of this system applied to a measurement.
Proporzioni proporzioni_per(const Misura& misura);
// The usable area where the floating bar is kept: the primary monitor from (0, 0), else the
// toolkit's screen. Panels are not subtracted.
Rettangolo area_lavoro(const DatiToolkit& toolkit);

}  // namespace vocara::platform::schermo
