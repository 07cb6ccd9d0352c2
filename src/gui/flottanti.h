#pragma once
// Floating windows: the small borderless windows that stay above every other window (other
// always-on-top ones included) and never take the keyboard focus, so that a click on them leaves
// the text cursor where the user writes. Telling the window system once is not enough, so they
// are raised again from the poll tick, in the order they must stack.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "gui/tema.h"

class QPainter;

namespace vocara::gui {

// Window flags of every floating window: a tool window without frame, above the others, that the
// window manager neither focuses nor lists in the task bar. X11BypassWindowManagerHint keeps it
// out of the window manager's hands entirely (no focus on click, no decoration, no placement).
Qt::WindowFlags flag_flottante();

// Flags and attributes of a window that is shown and clicked without becoming the
// active window. Call before the window is first shown.
void senza_focus(QWidget* finestra);
// Back to full opacity and to the top of the stack, without activating it.
void sopra_a_tutto(QWidget* finestra);
// A filled rounded rectangle.
void pillola(QPainter& p, int larghezza, int altezza, int raggio, const QColor& colore);

class Flottanti {
 public:
  static constexpr int SOPRA_OGNI_MS = 200;  // re-raise at most this often, at the tick

  // No-activate, raise, and (re)append to the list.
  void registra(QWidget* finestra);
  // Windows raised before the registered ones, in this order (the bar, the state pill, the
  // pop-up menus); each returns the windows to raise now, or none. `dopo_il_rialzo` runs right
  // after that source's windows were raised.
  void aggiungi_fonte(std::function<std::vector<QWidget*>()> fonte,
                      std::function<void()> dopo_il_rialzo = nullptr);
  // A poll step.
  void tieni_sopra();
  // The foreground changed: raise at the next tick without waiting for the cadence.
  void rialza_presto() { rialza_pendente_ = true; }

  const std::vector<QPointer<QWidget>>& registrate() const { return flottanti_; }

 private:
  std::vector<QPointer<QWidget>> flottanti_;
  struct Fonte {
    std::function<std::vector<QWidget*>()> finestre;
    std::function<void()> dopo_il_rialzo;
  };
  std::vector<Fonte> fonti_;
  bool rialza_pendente_ = false;
  QElapsedTimer da_rialzo_;
};

}  // namespace vocara::gui
