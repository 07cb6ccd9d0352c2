#include "gui/flottanti.h"

#include <QPainter>
#include <algorithm>

#include "platform/finestre.h"

namespace vocara::gui {

Qt::WindowFlags flag_flottante() {
  return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
         Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
}

void senza_focus(QWidget* finestra) {
  if ((finestra->windowFlags() & flag_flottante()) != flag_flottante()) {
    // Changing the flags of a window on screen hides it: show it again, still without activating.
    const bool visibile = finestra->isVisible();
    finestra->setWindowFlags(finestra->windowFlags() | flag_flottante());
    finestra->setAttribute(Qt::WA_ShowWithoutActivating);
    if (visibile) finestra->show();
  }
  finestra->setAttribute(Qt::WA_ShowWithoutActivating);
  finestra->setAttribute(Qt::WA_X11DoNotAcceptFocus);
  finestra->setFocusPolicy(Qt::NoFocus);
  // Windows also needs its no-activate style on the native window; elsewhere this does nothing.
  platform::finestre::senza_focus(static_cast<platform::finestre::IdFinestra>(finestra->winId()));
}

void sopra_a_tutto(QWidget* finestra) {
  if (finestra->windowOpacity() < 1.0) finestra->setWindowOpacity(1.0);
  // raise() restacks without activating; the always-on-top flag stays set from senza_focus.
  if (!finestra->isVisible()) return;
  finestra->raise();
  // On Windows, the top of the always-on-top band without activation; elsewhere nothing more.
  platform::finestre::sopra_a_tutto(static_cast<platform::finestre::IdFinestra>(finestra->winId()));
}

void pillola(QPainter& p, int larghezza, int altezza, int raggio, const QColor& colore) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colore);
  p.drawRoundedRect(QRectF(0, 0, larghezza, altezza), raggio, raggio);
  p.restore();
}

void Flottanti::registra(QWidget* finestra) {
  senza_focus(finestra);
  sopra_a_tutto(finestra);
  std::erase_if(flottanti_, [&](const QPointer<QWidget>& w) { return w == finestra; });
  flottanti_.emplace_back(finestra);
}

void Flottanti::aggiungi_fonte(std::function<std::vector<QWidget*>()> fonte,
                               std::function<void()> dopo_il_rialzo) {
  fonti_.push_back({std::move(fonte), std::move(dopo_il_rialzo)});
}

void Flottanti::tieni_sopra() {
  // By the clock, not by ticks: the tick slows down while the program is idle, and a tick that
  // comes early (something arrived) must not raise more often.
  const bool subito = std::exchange(rialza_pendente_, false);
  if (!da_rialzo_.isValid()) da_rialzo_.start();
  if (!subito && da_rialzo_.elapsed() < SOPRA_OGNI_MS) return;
  da_rialzo_.restart();
  for (const Fonte& fonte : fonti_) {
    bool rialzate = false;
    for (QWidget* w : fonte.finestre()) {
      if (!w) continue;
      sopra_a_tutto(w);
      rialzate = true;
    }
    if (rialzate && fonte.dopo_il_rialzo) fonte.dopo_il_rialzo();
  }
  std::erase_if(flottanti_, [](const QPointer<QWidget>& w) { return w.isNull(); });
  for (const QPointer<QWidget>& w : flottanti_) sopra_a_tutto(w);
}

}  // namespace vocara::gui
