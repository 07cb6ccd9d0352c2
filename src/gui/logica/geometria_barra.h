#pragma once
// Where the floating bar's pieces go, without Qt: the layout of each state, the dictation button
// kept still under the pointer across re-layouts, the work area that every floating window stays
// inside, the columns of a pop-up menu and the places of the pop-ups, the hotkey hint, the
// selection satellite and the state pill. Everything is in screen pixels; the sizes of texts are
// measured by the caller and handed in, so the same numbers place the widgets and are tested here.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/rettangolo.h"

namespace vocara::gui {

using platform::Rettangolo;

inline int larghezza(const Rettangolo& r) {
  return r.destra - r.sinistra;
}
inline int altezza(const Rettangolo& r) {
  return r.basso - r.alto;
}
inline Rettangolo rettangolo(int x, int y, int larghezza, int altezza) {
  return {x, y, x + larghezza, y + altezza};
}
// The point lies inside, the right and bottom edges excluded.
bool dentro(int x, int y, const Rettangolo& r);
// The point lies inside `r` enlarged by `margine` on every side, its edges included.
bool vicino(int x, int y, const Rettangolo& r, int margine);

struct Punto {
  int x = 0;
  int y = 0;
  bool operator==(const Punto&) const = default;
};

// Pixels for a length in design units at a scale, as the interface rounds them.
int px(double unita, double scala);

// What the bar is laid out for: the controller's state, or a bar notice on show.
enum class StatoBarra { nascosto, rec, lavoro, riprova, avviso };

// The bar's pieces. The four command columns are each a caption over a chip; the commands tab and
// the mini output chip stand one above the other in the column at the right end.
enum class Elemento {
  presa,
  tasto,
  etichetta,
  annulla,
  col_dett,
  col_uscita,
  col_modalita,
  col_stile,
  dizionario,
  aletta,
  chip_uscita,
};
inline constexpr std::size_t NUMERO_ELEMENTI = 11;

struct Dimensioni {
  int larghezza = 0;
  int altezza = 0;
};

// The size of every piece in pixels, and the scale the paddings are turned into pixels with.
struct MisureBarra {
  std::array<Dimensioni, NUMERO_ELEMENTI> elementi{};
  double scala = 1.0;
  int bordo = 1;  // the frame's border, inside the window
  Dimensioni& operator[](Elemento e) { return elementi[static_cast<std::size_t>(e)]; }
  const Dimensioni& operator[](Elemento e) const { return elementi[static_cast<std::size_t>(e)]; }
};

struct Posto {
  Elemento elemento;
  Rettangolo riquadro;  // inside the bar window
};

struct DisposizioneBarra {
  int larghezza = 0;
  int altezza = 0;
  std::vector<Posto> posti;  // the pieces shown, from the left; the others are hidden

  const Rettangolo* dove(Elemento e) const;
  // The x of the dictation button's centre within the bar, when the layout shows the button.
  std::optional<int> centro_tasto() const;
};

// The single place that decides which pieces the bar shows and where.
DisposizioneBarra disponi_barra(StatoBarra stato, bool espansa, const MisureBarra& misure);

// A rectangle of this size moved inside the area (left and top edges win when it does not fit).
Rettangolo limita_ad_area(const Rettangolo& r, const Rettangolo& area);

// A new bar: centred a little left of the middle, just above the bottom of the work area.
Rettangolo posto_iniziale_barra(int larghezza, int altezza, const Rettangolo& area, double scala);
// A saved place that still overlaps the work area comes back inside it; one that lies wholly
// outside (a monitor unplugged, a smaller screen) is forgotten for the default place.
Rettangolo posto_ripreso_barra(std::optional<Punto> salvato, int larghezza, int altezza,
                               const Rettangolo& area, double scala);

// A re-layout that keeps the bottom edge and the dictation button still.
struct PrimaDellaDisposizione {
  std::optional<Rettangolo> barra;  // the bar on screen, when it is mapped
  std::optional<int> centro_tasto;  // the button's screen x, when it is on screen
  std::optional<int> ancora;        // `_mic_ancora`
};
struct DopoLaDisposizione {
  std::optional<Rettangolo> barra;  // where the bar goes (absent: it is not mapped, stays put)
  std::optional<int> ancora;
};
DopoLaDisposizione riposiziona_barra(const PrimaDellaDisposizione& prima,
                                     const DisposizioneBarra& nuova, const Rettangolo& area);

// The correction after the layout settled: the bar's new x when the button left its anchor by 2 px
// or more, else nothing.
inline constexpr int TOLLERANZA_ANCORA_PX = 2;
std::optional<int> riallinea_mic(int ancora, int centro_tasto, const Rettangolo& barra,
                                 const Rettangolo& area);

// A drag: the bar's top-left corner follows the pointer less the grip's offset, inside the area.
Rettangolo trascina_barra(int puntatore_x, int puntatore_y, int scarto_x, int scarto_y,
                          int larghezza, int altezza, const Rettangolo& area);

// Pop-up menus: how many columns and rows the entries take so that a column fits the work area.
inline constexpr int ALTEZZA_VOCE_POPUP = 30;
inline constexpr int LARGHEZZA_MINIMA_POPUP = 200;
struct Colonne {
  int colonne = 1;
  int righe = 0;
};
Colonne colonne_popup(int voci, int altezza_area, double scala);
// A pop-up opened at (x, y), upwards when `sopra`; at least 200 wide, inside the work area.
Rettangolo posto_popup(int x, int y, int larghezza, int altezza, bool sopra, const Rettangolo& area,
                       double scala);
// A sub-menu opens by the right edge of its row, a little higher than the row.
Punto origine_sottomenu(const Rettangolo& riga, double scala);

inline constexpr int DISTACCO_SATELLITE_PX = 5;
// The selection satellite: under the dictation button, or above the bar when it would pass the
// bottom of the work area.
Rettangolo posto_satellite(int sinistra_tasto, const Rettangolo& cornice, int larghezza,
                           int altezza, const Rettangolo& area, double scala);
// The hotkey hint: centred under the button (and under the satellite when it shows there), or
// above the bar (and above the satellite when it shows there) when it would pass the bottom of the
// work area.
Rettangolo posto_suggerimento(int centro_tasto, const Rettangolo& cornice,
                              std::optional<int> altezza_satellite, int larghezza, int altezza,
                              const Rettangolo& area, double scala);
// The state pill: at the bottom centre of the whole screen.
Rettangolo posto_pillola(const Rettangolo& schermo, int larghezza, int altezza, double scala);

}  // namespace vocara::gui
