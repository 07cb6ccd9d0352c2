#pragma once
// The keyboard reaches every control: Enter and Return press the focused button, switch or check
// box and open the focused drop-down, as Space already does. Qt gives Enter to buttons only inside
// dialogs; people who cannot use a pointer expect it everywhere.

#include <QObject>

namespace vocara::gui {

class TastieraAccessibile : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

// Installs the filter on the application once.
void installa_tastiera_accessibile();

}  // namespace vocara::gui
