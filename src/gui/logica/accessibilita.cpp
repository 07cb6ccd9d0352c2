#include "gui/logica/accessibilita.h"

#include "core/utf8.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

// Symbols, not words: the blocks the interface draws its glyphs from.
bool decorativo(char32_t c) {
  return utf8::e_spazio(c) || c == U'\u00B7' || c == U'\u2022' ||  // middle dot, bullet
         (c >= U'\u2190' && c <= U'\u2BFF') ||  // arrows, maths, technical, shapes, dingbats
         (c >= U'\u2022' && c <= U'\u2027') ||  // bullets, ellipsis leaders
         c == U'\u203A' || c == U'\u2039' ||    // single angle quotes used as chevrons
         (c >= U'\U0001F300' && c <= U'\U0001FAFF') ||  // emoji and pictographs
         c == U'\uFE0F';                                // emoji presentation selector
}

}  // namespace

std::string senza_decorazioni(std::string_view testo) {
  const std::u32string punti = utf8::decodifica(testo);
  std::size_t inizio = 0;
  std::size_t fine = punti.size();
  while (inizio < fine && decorativo(punti[inizio])) ++inizio;
  while (fine > inizio && decorativo(punti[fine - 1])) --fine;
  return utf8::codifica(std::u32string_view(punti).substr(inizio, fine - inizio));
}

std::string annuncio_dettatura(dettatura::Stato prima, dettatura::Stato ora, bool incollato) {
  using dettatura::Stato;
  // A new recording right after a paste is what the user is waiting to hear about.
  if (ora == Stato::rec && prima != Stato::rec) {
    return senza_decorazioni(traduzioni::t("overlay_rec"));
  }
  if (ora == Stato::lavoro && prima != Stato::lavoro) {
    return senza_decorazioni(traduzioni::t("overlay_lavoro"));
  }
  if (incollato) return traduzioni::t("ann_incollato");
  return {};
}

}  // namespace vocara::gui
