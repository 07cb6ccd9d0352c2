#pragma once
// A service window: a small dialog of the main window (title "Vocara", the program's icon, not
// resizable, above every other window, holding the program's input while open) with a padded
// content column. The account window and the service notice are service windows.

#include <QDialog>

class QVBoxLayout;

namespace vocara::gui {

class FinestraServizio : public QDialog {
  Q_OBJECT

 public:
  // `margine_x`, `margine_y`: the content's distance from the window's edges, in design units.
  FinestraServizio(QWidget* genitore, int margine_x, int margine_y);

  QVBoxLayout* contenuto() const { return contenuto_; }

  // A window that may not be closed ignores its close control and the Escape key.
  void imposta_chiudibile(bool chiudibile) { chiudibile_ = chiudibile; }
  bool chiudibile() const { return chiudibile_; }
  // Above the other windows or not (a browser must come in front during a Google sign-in).
  void imposta_sopra(bool sopra);

  // Escape goes through here as well.
  void reject() override;

 signals:
  // Closed by any means (close control, Escape, a button of its own that calls close()); the
  // window is destroyed right after.
  void chiusa();

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  QVBoxLayout* contenuto_;
  bool chiudibile_ = true;
};

}  // namespace vocara::gui
