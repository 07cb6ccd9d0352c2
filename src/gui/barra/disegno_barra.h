#pragma once
// Drawing for the floating bar and its companions, as free functions over QPainter and images:
// the dictation button's faces, the commands tab's sliders icon, the hotkey hint and the state
// pill. Images that must look smooth at 30 px are drawn at four times their size and reduced.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <array>
#include <filesystem>
#include <vector>

#include "gui/logica/regole_barra.h"
#include "gui/tema.h"

class QPainter;

namespace vocara::gui {

inline constexpr int SOVRACAMPIONAMENTO_TASTO = 4;
inline constexpr int LATO_TASTO_LOGO_PX = 30;
inline constexpr int BORDO_TASTO_LOGO_PX = 2;
inline constexpr int LATO_LOGO_TASTO_PX = 24;

// The colour of a state text on a light or a dark background (the pair is coppia_tinta's, whose
// contrast the palette test checks; the colours themselves are in gui/logica/palette.h).
QColor colore_tinta(Tinta tinta, bool su_scuro);

// The button's six faces in both themes, `lato` pixels square; empty when the logo cannot be read
// (the button then shows plain text).
class FacceTasto {
 public:
  static FacceTasto disegna(const std::filesystem::path& logo, int lato);
  bool vuote() const { return chiaro_[0].isNull(); }
  const QPixmap& faccia(Faccia f, bool scuro) const;

 private:
  std::array<QPixmap, std::size(FACCE)> chiaro_, scuro_;
};

// The logo cut to the box of its visible pixels.
QImage ritaglia_trasparenza(const QImage& immagine);
// One face at its final size: drawn at SOVRACAMPIONAMENTO_TASTO times and reduced.
QPixmap disegna_faccia(Faccia faccia, bool scuro, const QImage& logo, int lato);

// Three sliders, for the commands tab; null when it cannot be drawn.
QPixmap icona_cursori(const QColor& colore, int lato);

// The hotkey hint: a title over a row of key caps joined by "+".
struct DisegnoSuggerimento {
  QString titolo;
  std::vector<QString> tasti;
  // Filled by misura_suggerimento.
  QSize dimensione;
  QRect riquadro_titolo;
  std::vector<QRect> riquadri_tasti;
  std::vector<QRect> riquadri_piu;
};
void misura_suggerimento(DisegnoSuggerimento& d);
void disegna_suggerimento(QPainter& p, const DisegnoSuggerimento& d);

// The state pill: the dark rounded pill, its text centred at `centro_x`, the ✕ of the discard zone.
void disegna_pillola_stato(QPainter& p, const QSize& dimensione, const QString& testo,
                           const QColor& colore, int centro_x, bool croce);

}  // namespace vocara::gui
