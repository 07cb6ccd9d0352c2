#pragma once
// What every page of the main window shares: its place in the page area, the refresh before it
// is shown, the common header, and the scrolling of the pages taller than the window.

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
  // Called after an option of the configuration changed (from any menu of the program): the page
  // brings its own menus in line.
  virtual void sincronizza() {}

  QVBoxLayout* colonna() const { return colonna_; }

 protected:
  // Puts a vertical scroll area in the page's column and returns the column inside it, where the
  // page builds its header and content.
  QVBoxLayout* colonna_scorrevole();

 private:
  QVBoxLayout* colonna_;
};

// The kicker in upper case, the title and either the subtitle or a spacer, at the top of `colonna`
// (a column of `genitore`).
void testata_pagina(QWidget* genitore, QVBoxLayout* colonna, const QString& kicker,
                    const QString& titolo,
                    const std::optional<QString>& sottotitolo = std::nullopt);
void testata_pagina(Pagina* pagina, const QString& kicker, const QString& titolo,
                    const std::optional<QString>& sottotitolo = std::nullopt);

}  // namespace vocara::gui
