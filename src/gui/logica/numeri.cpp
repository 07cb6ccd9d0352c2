#include "gui/logica/numeri.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

constexpr const char* NIENTE = "—";

// Halves to even, whatever rounding mode the thread is in.
double arrotonda_pari(double valore) {
  const int modo = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(valore);
  std::fesetround(modo);
  return r;
}

std::string due_cifre(std::int64_t n) {
  return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

std::string formatta_numero(std::int64_t numero) {
  const std::string separatore = traduzioni::t("sep_migliaia");
  // Through the unsigned magnitude, so that the most negative number has a magnitude too.
  const bool negativo = numero < 0;
  std::uint64_t resto =
      negativo ? 0 - static_cast<std::uint64_t>(numero) : static_cast<std::uint64_t>(numero);
  const std::string cifre = std::to_string(resto);
  std::string uscita;
  if (negativo) uscita += '-';
  for (std::size_t i = 0; i < cifre.size(); ++i) {
    if (i > 0 && (cifre.size() - i) % 3 == 0) uscita += separatore;
    uscita += cifre[i];
  }
  return uscita;
}

Contatori calcola_contatori(std::int64_t parole, double secondi, std::int64_t dettature) {
  Contatori c;
  if (parole < 0) parole = 0;
  if (!std::isfinite(secondi) || secondi < 0) secondi = 0;
  const double minuti_parlati = secondi / 60.0;
  c.parole = formatta_numero(parole);
  c.dettature = formatta_numero(dettature);
  if (parole == 0) {
    c.risparmio = c.velocita = NIENTE;
    return c;
  }
  const double risparmiati =
      std::max(0.0, static_cast<double>(parole) / VELOCITA_TASTIERA_WPM - minuti_parlati);
  const auto minuti = static_cast<std::int64_t>(arrotonda_pari(risparmiati));
  c.risparmio = minuti >= 60 ? std::to_string(minuti / 60) + "h " + due_cifre(minuti % 60) + "m"
                             : std::to_string(minuti) + "m";
  c.velocita = NIENTE;
  if (minuti_parlati >= 1.0) {
    const auto wpm =
        static_cast<std::int64_t>(arrotonda_pari(static_cast<double>(parole) / minuti_parlati));
    if (wpm != 0) c.velocita = formatta_numero(wpm) + " wpm";
  }
  return c;
}

}  // namespace vocara::gui
