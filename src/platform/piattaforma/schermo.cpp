#include "platform/schermo.h"

#include <charconv>
#include <string>

#include "platform/piattaforma/comandi.h"
#include "platform/piattaforma/schermo_linux.h"
#include "platform/processi.h"

namespace vocara::piattaforma {

namespace {

using platform::schermo::Dimensioni;

// Larger than any monitor: a number beyond it is not a size.
constexpr int LATO_MASSIMO_PX = 1 << 16;

bool cifra(char c) {
  return c >= '0' && c <= '9';
}

// The first "<digits>x<digits>+" of the line: the monitor's current mode and its position.
std::optional<Dimensioni> dimensioni_nella_riga(std::string_view riga) {
  for (std::size_t i = 0; i < riga.size(); ++i) {
    if (!cifra(riga[i]) || (i > 0 && cifra(riga[i - 1]))) continue;
    std::size_t j = i;
    while (j < riga.size() && cifra(riga[j])) ++j;
    if (j >= riga.size() || riga[j] != 'x') continue;
    std::size_t k = j + 1;
    while (k < riga.size() && cifra(riga[k])) ++k;
    if (k == j + 1 || k >= riga.size() || riga[k] != '+') continue;
    int l = 0, a = 0;
    const auto rl = std::from_chars(riga.data() + i, riga.data() + j, l);
    const auto ra = std::from_chars(riga.data() + j + 1, riga.data() + k, a);
    if (rl.ec != std::errc() || ra.ec != std::errc()) return std::nullopt;
    if (l <= 0 || a <= 0 || l > LATO_MASSIMO_PX || a > LATO_MASSIMO_PX) return std::nullopt;
    return Dimensioni{l, a};
  }
  return std::nullopt;
}

std::optional<Dimensioni> prima_riga_con(std::string_view uscita, std::string_view segno) {
  while (!uscita.empty()) {
    const auto fine = uscita.find('\n');
    const std::string_view riga = uscita.substr(0, fine);
    if (riga.find(segno) != std::string_view::npos) {
      if (auto d = dimensioni_nella_riga(riga)) return d;
    }
    if (fine == std::string_view::npos) break;
    uscita.remove_prefix(fine + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Dimensioni> analizza_xrandr(std::string_view uscita) {
  // On a desktop of several monitors the toolkit's screen is all of them side by side: the
  // primary monitor is the one the window opens on.
  if (auto d = prima_riga_con(uscita, " connected primary ")) return d;
  return prima_riga_con(uscita, " connected ");
}

}  // namespace vocara::piattaforma

namespace vocara::platform::schermo {

std::optional<Dimensioni> monitor_primario() {
  const auto xrandr = trova_programma("xrandr");
  if (!xrandr) return std::nullopt;
  const auto esito = piattaforma::esegui_con_limite(*xrandr, {}, piattaforma::LIMITE_XRANDR, true);
  if (!esito.riuscito()) return std::nullopt;
  return piattaforma::analizza_xrandr(esito.uscita);
}

Misura metriche_schermo(const DatiToolkit& toolkit) {
  const Dimensioni d = monitor_primario().value_or(toolkit.schermo);
  return Misura{d.larghezza, d.altezza, fattore_densita(toolkit.pollice_px)};
}

Proporzioni proporzioni_per(const Misura& misura) {
  return calcola_aspetto_linux(misura.larghezza, misura.altezza, misura.fattore);
}

Rettangolo area_lavoro(const DatiToolkit& toolkit) {
  const Dimensioni d = monitor_primario().value_or(toolkit.schermo);
  return Rettangolo{0, 0, d.larghezza, d.altezza};
}

}  // namespace vocara::platform::schermo
