#pragma once
// What every page of the main window shares: its place in the page area, the refresh before it
// is shown, and the common header.

#include <QString>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace vocara::gui {

class Pagina : public QWidget {
  Q_OBJECT

 public:
  explicit Pagina(QWidget* genitore);

  // Called each time the page is about to be shown, to reload what it displays.
  virtual void aggiorna() {}

  QVBoxLayout* colonna() const { return colonna_; }

 private:
  QVBoxLayout* colonna_;
};

// The kicker in upper case, the title and either the subtitle or a spacer, at
// the top of the page's column.
void testata_pagina(Pagina* pagina, const QString& kicker, const QString& titolo,
                    const std::optional<QString>& sottotitolo = std::nullopt);

}  // namespace vocara::gui
