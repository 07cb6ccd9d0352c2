#pragma once
// The state pill: while the bar is not on screen, a dark pill at the bottom centre of the screen
// says that a dictation records, works or waits for a retry. A left click cancels or retries (or,
// in the ✕ zone at its right end, discards the kept dictation), a right click discards.

#include <QWidget>
#include <optional>

#include "gui/logica/regole_barra.h"

namespace vocara::gui {

class PillolaStato : public QWidget {
  Q_OBJECT

 public:
  PillolaStato();

  // The content to show, or absent to hide it. Shown again at the bottom centre of `schermo`.
  void aggiorna(const std::optional<ContenutoPillola>& contenuto, const Rettangolo& schermo);
  const std::optional<ContenutoPillola>& contenuto() const { return contenuto_; }

 signals:
  // `x` from the pill's left edge, in design units.
  void cliccata(double x);
  void destro();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* evento) override;

 private:
  std::optional<ContenutoPillola> contenuto_;
};

}  // namespace vocara::gui
