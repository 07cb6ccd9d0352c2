#pragma once
// The one place that turns the palette (gui/logica/palette.h) into what Qt paints. Widgets never
// hold a colour: they carry an object name or a `ruolo` property, and the application style sheet
// generated here from the palette gives them their colours. Switching the theme regenerates that
// sheet, so every open window recolours at once and nothing is rebuilt. Widgets that paint
// themselves read `tinta` while painting and repaint on `cambiato`.

#include <QColor>
#include <QObject>
#include <QString>

#include "gui/logica/palette.h"

class QVariant;
class QWidget;

namespace vocara::gui {

class Tema : public QObject {
  Q_OBJECT

 public:
  // One theme for the whole process, as one interface language is.
  static Tema& istanza();

  bool scuro() const { return scuro_; }
  // Switches the theme and regenerates the style sheet; does nothing when it is already that one.
  void imposta(bool scuro);
  // Regenerates the application style sheet (after a change of scale or fonts).
  void applica();

  // The member of the pair for the current theme.
  QColor tinta(Coppia coppia) const;

  // The application style sheet for a theme at the current scale.
  static QString foglio_stile(bool scuro);
  // A module's own rules, written like the application sheet (colours as "@NAME" of the palette,
  // sizes as "#N#" design units); they join the sheet from the next `applica` on. Once each.
  static void aggiungi_regole(const QString& modello);

 signals:
  void cambiato();

 private:
  Tema() = default;
  bool scuro_ = false;
};

inline QColor tinta(Coppia coppia) {
  return Tema::istanza().tinta(coppia);
}

// A style sheet written like the application's (palette names, "#N#" design units) for one window
// or page and its children: set now in the current theme and again at every theme switch.
void applica_foglio(QWidget* widget, const QString& modello);

// A dynamic property read by the style sheet (`ruolo`, `conferma`, ...) changed: the sheet is
// looked up again for the widget, and for its children too when `con_i_figli`.
void ristila(QWidget* widget, bool con_i_figli = false);
// Sets the property, then restyles the widget.
void ristila(QWidget* widget, const char* proprieta, const QVariant& valore);

}  // namespace vocara::gui
