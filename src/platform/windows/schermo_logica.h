#pragma once
// The screen as Windows measures it. The process is DPI aware (the toolkit declares it), so the
// system answers in physical pixels while the toolkit places windows in its own units, physical
// pixels divided by the DPI factor it applies.

#include <functional>
#include <optional>

#include "platform/schermo.h"

namespace vocara::windows::schermo {

using platform::Rettangolo;
using platform::schermo::DatiToolkit;
using platform::schermo::Misura;

inline constexpr int SM_CXSCREEN_INDICE = 0;
inline constexpr int SM_CYSCREEN_INDICE = 1;
// Below these the answer is taken for a failure (a session that is still being set up).
inline constexpr int LARGHEZZA_MINIMA = 640;
inline constexpr int ALTEZZA_MINIMA = 480;

struct Tabella {
  std::function<int(int indice)> metrica;  // GetSystemMetrics; 0 on failure
  std::function<std::optional<Rettangolo>()>
      area_di_lavoro;  // SystemParametersInfoW(SPI_GETWORKAREA)
};

// The primary screen in physical pixels with the toolkit's DPI factor; when the system's answer is
// missing or too small, the toolkit's screen size times the factor.
Misura misura(const Tabella& t, const DatiToolkit& toolkit);

// The work area (the screen without the taskbar) in the toolkit's units; the toolkit's whole
// screen when the system cannot say.
Rettangolo area_lavoro(const Tabella& t, const DatiToolkit& toolkit);

}  // namespace vocara::windows::schermo
