// The screen on Windows: GetSystemMetrics and the work area, turned into the appearance rules'
// measurement by the decisions of schermo_logica.
#include "platform/schermo.h"

#include "platform/finestre.h"
#include "platform/windows/schermo_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform::schermo {

namespace {

windows::schermo::Tabella tabella() {
  windows::schermo::Tabella t;
  t.metrica = [](int indice) { return GetSystemMetrics(indice); };
  t.area_di_lavoro = finestre::area_lavoro;
  return t;
}

}  // namespace

std::optional<Dimensioni> monitor_primario() {
  const Misura m = windows::schermo::misura(tabella(), {});
  if (m.larghezza <= 0 || m.altezza <= 0) return std::nullopt;
  return Dimensioni{m.larghezza, m.altezza};
}

Misura metriche_schermo(const DatiToolkit& toolkit) {
  return windows::schermo::misura(tabella(), toolkit);
}

Proporzioni proporzioni_per(const Misura& misura) {
  return calcola_aspetto(misura.larghezza, misura.altezza, misura.fattore);
}

Rettangolo area_lavoro(const DatiToolkit& toolkit) {
  return windows::schermo::area_lavoro(tabella(), toolkit);
}

}  // namespace vocara::platform::schermo
