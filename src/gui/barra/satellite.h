#pragma once
// The selection satellite: one pill-shaped button in a window of its own just under the bar's
// dictation button. With text selected in another program it offers to rewrite it with the current
// settings ("✎ Rewrite · N"), for a few seconds after a replacement it offers the undo, and for a
// selection that is too long it only says so. The bar never changes width for it.

#include <QWidget>
#include <optional>

#include "gui/logica/regole_barra.h"

class QPushButton;

namespace vocara::gui {

class Satellite : public QWidget {
  Q_OBJECT

 public:
  static constexpr int ALTEZZA_SATELLITE_PX = 24;

  Satellite();

  // Shows a face; nothing happens when it is already on show (restyling on every tick would break
  // the button's highlight under the pointer). True when the face changed.
  bool imposta(const Proposta& proposta);
  const Proposta& mostrata() const { return mostrata_; }
  // Places the window, only when the geometry differs from the last one applied.
  void posiziona(const Rettangolo& r);
  QPushButton* bottone() const { return bottone_; }

 signals:
  void cliccato();
  void destro(QPoint globale);

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  QPushButton* bottone_ = nullptr;
  Proposta mostrata_;
  std::optional<Rettangolo> posto_;
};

}  // namespace vocara::gui
