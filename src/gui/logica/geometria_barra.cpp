#include "gui/logica/geometria_barra.h"

#include <algorithm>
#include <cmath>

namespace vocara::gui {

namespace {

// One piece packed from the left: paddings left and right, the vertical padding, and whether it
// sits on the bottom of the bar instead of its middle.
struct Pezzo {
  Elemento elemento;
  int sinistra, destra, verticale;
  bool in_basso = false;
};

// What a state shows, and whether the column at the right end is there and holds the tab.
struct Schema {
  std::vector<Pezzo> pezzi;
  bool colonna = false;
  bool con_aletta = false;
};

Schema schema(StatoBarra stato, bool espansa) {
  using E = Elemento;
  switch (stato) {
    case StatoBarra::lavoro: return {{{E::etichetta, 14, 14, 6}}};
    case StatoBarra::riprova:
      return {{{E::presa, 6, 0, 4},
               {E::tasto, 0, 3, 4},
               {E::etichetta, 0, 6, 6},
               {E::annulla, 0, 8, 4}}};
    case StatoBarra::avviso:
      return {{{E::presa, 6, 0, 4}, {E::tasto, 0, 3, 4}, {E::etichetta, 0, 12, 6}}};
    case StatoBarra::rec:
      return {{{E::presa, 6, 0, 4},
               {E::tasto, 0, 3, 4},
               {E::etichetta, 0, 6, 4},
               {E::annulla, 0, 8, 4}},
              true,
              false};
    case StatoBarra::nascosto: break;
  }
  if (!espansa) return {{{E::presa, 6, 0, 4}, {E::tasto, 0, 2, 4}}, true, true};
  // The columns are taller for their captions: the single pieces line up with their chips.
  return {{{E::presa, 6, 0, 4, true},
           {E::col_dett, 4, 4, 4},
           {E::col_uscita, 0, 0, 4},
           {E::tasto, 0, 2, 4, true},
           {E::col_modalita, 0, 4, 4},
           {E::col_stile, 0, 8, 4},
           {E::dizionario, 0, 8, 4, true}},
          true,
          true};
}

constexpr int SOPRA_ALETTA = 4;  // above the commands tab, inside its column
constexpr int COLONNA_ALETTA_DESTRA = 4;
constexpr int COLONNA_ALETTA_VERTICALE = 4;
constexpr int SCOSTAMENTO_INIZIALE_X = 60;
constexpr int SOPRA_IL_FONDO = 14;
constexpr int RISERVA_POPUP = 80;
constexpr int RIGHE_MINIME_POPUP = 6;
constexpr int SOTTOMENU_DENTRO_X = 6;
constexpr int SOTTOMENU_SOPRA_Y = 4;
constexpr int PILLOLA_DAL_FONDO = 130;

}  // namespace

bool dentro(int x, int y, const Rettangolo& r) {
  return x >= r.sinistra && x < r.destra && y >= r.alto && y < r.basso;
}

bool vicino(int x, int y, const Rettangolo& r, int margine) {
  return x >= r.sinistra - margine && x <= r.destra + margine && y >= r.alto - margine &&
         y <= r.basso + margine;
}

int px(double unita, double scala) {
  const int p = static_cast<int>(std::lround(unita * scala));
  return unita > 0 ? std::max(p, 1) : p;
}

const Rettangolo* DisposizioneBarra::dove(Elemento e) const {
  for (const Posto& p : posti) {
    if (p.elemento == e) return &p.riquadro;
  }
  return nullptr;
}

std::optional<int> DisposizioneBarra::centro_tasto() const {
  const Rettangolo* t = dove(Elemento::tasto);
  if (!t) return std::nullopt;
  return t->sinistra + gui::larghezza(*t) / 2;
}

DisposizioneBarra disponi_barra(StatoBarra stato, bool espansa, const MisureBarra& m) {
  const Schema s = schema(stato, espansa);
  const auto p = [&](int unita) { return px(unita, m.scala); };
  const Dimensioni aletta = m[Elemento::aletta];
  const Dimensioni chip = m[Elemento::chip_uscita];
  const int alto_colonna = (s.con_aletta ? p(SOPRA_ALETTA) + aletta.altezza : 0) + chip.altezza;
  const int largo_colonna = std::max(s.con_aletta ? aletta.larghezza : 0, chip.larghezza);

  int contenuto = 0;
  for (const Pezzo& z : s.pezzi) {
    contenuto = std::max(contenuto, m[z.elemento].altezza + 2 * p(z.verticale));
  }
  if (s.colonna) contenuto = std::max(contenuto, alto_colonna + 2 * p(COLONNA_ALETTA_VERTICALE));

  DisposizioneBarra d;
  const int b = m.bordo;
  int x = b;
  for (const Pezzo& z : s.pezzi) {
    const Dimensioni dim = m[z.elemento];
    x += p(z.sinistra);
    const int y = z.in_basso ? b + contenuto - p(z.verticale) - dim.altezza
                             : b + (contenuto - dim.altezza) / 2;
    d.posti.push_back({z.elemento, rettangolo(x, y, dim.larghezza, dim.altezza)});
    x += dim.larghezza + p(z.destra);
  }
  if (s.colonna) {
    int y = b + (contenuto - alto_colonna) / 2;
    if (s.con_aletta) {
      y += p(SOPRA_ALETTA);
      d.posti.push_back({Elemento::aletta, rettangolo(x + (largo_colonna - aletta.larghezza) / 2, y,
                                                      aletta.larghezza, aletta.altezza)});
      y += aletta.altezza;
    }
    d.posti.push_back({Elemento::chip_uscita, rettangolo(x + (largo_colonna - chip.larghezza) / 2,
                                                         y, chip.larghezza, chip.altezza)});
    x += largo_colonna + p(COLONNA_ALETTA_DESTRA);
  }
  d.larghezza = x + b;
  d.altezza = contenuto + 2 * b;
  return d;
}

Rettangolo limita_ad_area(const Rettangolo& r, const Rettangolo& area) {
  const int w = larghezza(r);
  const int h = altezza(r);
  const int x = std::max(area.sinistra, std::min(r.sinistra, area.destra - w));
  const int y = std::max(area.alto, std::min(r.alto, area.basso - h));
  return rettangolo(x, y, w, h);
}

Rettangolo posto_iniziale_barra(int larghezza, int altezza, const Rettangolo& area, double scala) {
  const int x = (area.sinistra + area.destra) / 2 - px(SCOSTAMENTO_INIZIALE_X, scala);
  const int y = area.basso - altezza - px(SOPRA_IL_FONDO, scala);
  return limita_ad_area(rettangolo(x, y, larghezza, altezza), area);
}

Rettangolo posto_ripreso_barra(std::optional<Punto> salvato, int larghezza, int altezza,
                               const Rettangolo& area, double scala) {
  if (salvato) {
    const Rettangolo r = rettangolo(salvato->x, salvato->y, larghezza, altezza);
    const bool sullo_schermo = r.destra > area.sinistra && r.sinistra < area.destra &&
                               r.basso > area.alto && r.alto < area.basso;
    if (sullo_schermo) return limita_ad_area(r, area);
  }
  return posto_iniziale_barra(larghezza, altezza, area, scala);
}

DopoLaDisposizione riposiziona_barra(const PrimaDellaDisposizione& prima,
                                     const DisposizioneBarra& nuova, const Rettangolo& area) {
  DopoLaDisposizione dopo;
  dopo.ancora = prima.ancora;
  if (!prima.barra) return dopo;
  if (!dopo.ancora && prima.centro_tasto) dopo.ancora = prima.centro_tasto;
  const std::optional<int> centro = nuova.centro_tasto();
  int x = prima.barra->sinistra;
  // The button goes back under the anchor, wherever the new layout put it within the bar.
  if (centro && dopo.ancora) x = *dopo.ancora - *centro;
  // The bottom edge stays: a taller layout grows upwards.
  const Rettangolo r = limita_ad_area(
      rettangolo(x, prima.barra->basso - nuova.altezza, nuova.larghezza, nuova.altezza), area);
  if (centro && !dopo.ancora) dopo.ancora = r.sinistra + *centro;
  dopo.barra = r;
  return dopo;
}

std::optional<int> riallinea_mic(int ancora, int centro_tasto, const Rettangolo& barra,
                                 const Rettangolo& area) {
  const int scarto = centro_tasto - ancora;
  if (std::abs(scarto) < TOLLERANZA_ANCORA_PX) return std::nullopt;
  Rettangolo r = barra;
  r.sinistra -= scarto;
  r.destra -= scarto;
  const int x = limita_ad_area(r, area).sinistra;
  if (x == barra.sinistra) return std::nullopt;
  return x;
}

Rettangolo trascina_barra(int puntatore_x, int puntatore_y, int scarto_x, int scarto_y,
                          int larghezza, int altezza, const Rettangolo& area) {
  return limita_ad_area(
      rettangolo(puntatore_x - scarto_x, puntatore_y - scarto_y, larghezza, altezza), area);
}

Colonne colonne_popup(int voci, int altezza_area, double scala) {
  const int per_colonna =
      std::max(RIGHE_MINIME_POPUP, (altezza_area - px(RISERVA_POPUP, scala)) /
                                       std::max(1, px(ALTEZZA_VOCE_POPUP, scala)));
  Colonne c;
  c.colonne = std::max(1, (voci + per_colonna - 1) / per_colonna);
  c.righe = (std::max(voci, 0) + c.colonne - 1) / c.colonne;
  return c;
}

Rettangolo posto_popup(int x, int y, int larghezza, int altezza, bool sopra, const Rettangolo& area,
                       double scala) {
  const int w = std::max(larghezza, px(LARGHEZZA_MINIMA_POPUP, scala));
  return limita_ad_area(rettangolo(x, sopra ? y - altezza : y, w, altezza), area);
}

Punto origine_sottomenu(const Rettangolo& riga, double scala) {
  return {riga.destra - px(SOTTOMENU_DENTRO_X, scala), riga.alto - px(SOTTOMENU_SOPRA_Y, scala)};
}

Rettangolo posto_satellite(int sinistra_tasto, const Rettangolo& cornice, int larghezza,
                           int altezza, const Rettangolo& area, double scala) {
  const int distacco = px(DISTACCO_SATELLITE_PX, scala);
  int y = cornice.basso + distacco;
  if (y + altezza > area.basso) y = cornice.alto - distacco - altezza;
  return limita_ad_area(rettangolo(sinistra_tasto, y, larghezza, altezza), area);
}

Rettangolo posto_suggerimento(int centro_tasto, const Rettangolo& cornice,
                              std::optional<int> altezza_satellite, int larghezza, int altezza,
                              const Rettangolo& area, double scala) {
  const int distacco = px(DISTACCO_SATELLITE_PX, scala);
  // The satellite stands under the bar, or above it when it does not fit below: the hint keeps
  // clear of it on its side.
  const int satellite = altezza_satellite ? *altezza_satellite + distacco : 0;
  const bool satellite_sopra = altezza_satellite && cornice.basso + satellite > area.basso;
  int y = cornice.basso + distacco + (satellite_sopra ? 0 : satellite);
  if (y + altezza > area.basso)
    y = cornice.alto - distacco - altezza - (satellite_sopra ? satellite : 0);
  return limita_ad_area(rettangolo(centro_tasto - larghezza / 2, y, larghezza, altezza), area);
}

Rettangolo posto_pillola(const Rettangolo& schermo, int larghezza, int altezza, double scala) {
  return rettangolo(schermo.sinistra + (gui::larghezza(schermo) - larghezza) / 2,
                    schermo.alto + gui::altezza(schermo) - px(PILLOLA_DAL_FONDO, scala), larghezza,
                    altezza);
}

}  // namespace vocara::gui
