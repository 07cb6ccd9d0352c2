#pragma once
// The dictation key on this desktop, for the Settings page: where the desktop's own shortcut
// settings are and the exact lines to add there (platform/scorciatoie_desktop.h), with a button
// that copies them. Self-contained: the page builds it from the guide and places it.

#include <QFrame>
#include <QString>

#include "platform/scorciatoie_desktop.h"

class QPushButton;

namespace vocara::gui {

class RiquadroScorciatoia : public QFrame {
  Q_OBJECT

 public:
  explicit RiquadroScorciatoia(const platform::GuidaScorciatoia& guida,
                               QWidget* genitore = nullptr);

  // The lines as the copy button puts them on the clipboard, one per line.
  const QString& righe() const { return righe_; }

  // How long the button says "Copied" before it reads "Copy" again.
  static constexpr int COPIATO_MS = 1500;

 private:
  void copia();

  QString righe_;
  QPushButton* copia_ = nullptr;
};

}  // namespace vocara::gui
