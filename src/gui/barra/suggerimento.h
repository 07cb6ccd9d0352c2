#pragma once
// The hotkey hint: a small dark window under the bar that says "Start dictation" and shows the
// key combination as key caps. It takes no click and no focus.

#include <QWidget>

#include "gui/barra/disegno_barra.h"

namespace vocara::gui {

class SuggerimentoHotkey : public QWidget {
  Q_OBJECT

 public:
  // `combo` as the configuration holds it ("shift+windows").
  explicit SuggerimentoHotkey(const std::string& combo);
  const DisegnoSuggerimento& disegno() const { return disegno_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  DisegnoSuggerimento disegno_;
};

}  // namespace vocara::gui
