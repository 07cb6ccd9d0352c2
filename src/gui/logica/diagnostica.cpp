#include "gui/logica/diagnostica.h"

#include <charconv>
#include <cmath>

namespace vocara::gui {

std::string decimale(double valore) {
  char buffer[64];
  const auto [fine, ec] = std::to_chars(buffer, buffer + sizeof buffer, valore);
  std::string s = ec == std::errc() ? std::string(buffer, fine) : std::to_string(valore);
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

std::string testo_diagnostica(const platform::schermo::Misura& misura, double moltiplicatore,
                              int larghezza, int altezza, bool windows) {
  // Windows applies its DPI scaling itself, so the enlargement is the multiplier times that; on
  // Linux the factor measured is the pixel density, which nothing applies: the multiplier is the
  // whole enlargement (multiplying it by the density would report 4.0 on a 2.0 screen).
  const double applicato = windows ? misura.fattore : 1.0;
  const double totale = std::round(moltiplicatore * applicato * 100.0) / 100.0;
  std::string t;
  t += "schermo fisico     : " + std::to_string(misura.larghezza) + " x " +
       std::to_string(misura.altezza) + "\n";
  t += "dpi gia' applicato : " + decimale(misura.fattore) + "\n";
  t += "moltiplicatore     : " + decimale(moltiplicatore) + "\n";
  t += "ingrandimento tot. : " + decimale(totale) + "\n";
  t += "finestra richiesta : " + std::to_string(larghezza) + " x " + std::to_string(altezza) +
       " -> attesi " + std::to_string(static_cast<long long>(larghezza * totale)) + " x " +
       std::to_string(static_cast<long long>(altezza * totale)) + " px\n";
  return t;
}

}  // namespace vocara::gui
