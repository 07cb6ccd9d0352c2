#include "gui/tastiera.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace vocara::gui {

bool TastieraAccessibile::eventFilter(QObject* oggetto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return false;
  const auto* tasto = static_cast<QKeyEvent*>(evento);
  if (tasto->key() != Qt::Key_Return && tasto->key() != Qt::Key_Enter) return false;
  if (tasto->modifiers() & ~Qt::KeypadModifier) return false;
  auto* w = qobject_cast<QWidget*>(oggetto);
  if (!w || w != QApplication::focusWidget() || !w->isEnabled()) return false;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->click();
    return true;
  }
  if (auto* m = qobject_cast<QComboBox*>(w); m && !m->isEditable()) {
    m->showPopup();
    return true;
  }
  return false;
}

void installa_tastiera_accessibile() {
  static TastieraAccessibile* filtro = [] {
    auto* f = new TastieraAccessibile(qApp);
    qApp->installEventFilter(f);
    return f;
  }();
  (void)filtro;
}

}  // namespace vocara::gui
