#pragma once
// The work area the floating windows stay inside, measured once and again only when a screen
// changes (added, removed, resized, another primary): measuring may run a program (xrandr), and the
// bar asks on every drag motion and re-layout.

#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

#include "gui/logica/geometria_barra.h"

class QScreen;

namespace vocara::gui {

class ZonaLavoro : public QObject {
  Q_OBJECT

 public:
  // `misura` gives the work area in the toolkit's units (the appearance's own rule).
  explicit ZonaLavoro(std::function<QRect()> misura, QObject* genitore = nullptr);

  Rettangolo area();
  // The whole primary screen (the state pill and the toasts sit at its bottom centre).
  Rettangolo schermo() const;
  // Forgets the measurement, as a change of screen does.
  void invalida();

 signals:
  // A screen changed: the floating windows come back inside the new area.
  void cambiata();

 private:
  void segui(QScreen* schermo);

  std::function<QRect()> misura_;
  std::optional<Rettangolo> area_;
};

Rettangolo da_qrect(const QRect& r);
QRect a_qrect(const Rettangolo& r);

}  // namespace vocara::gui
