#pragma once
// The building blocks of the pages, each with its keyboard and screen-reader behaviour built in:
// buttons reachable with Tab that work with Enter and Space and are named without their glyphs,
// switches, option menus, titled cards. Colours come from the style sheet (gui/tema.cpp) through
// the `ruolo` property set here.

#include <QCheckBox>
#include <QComboBox>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace vocara::gui {

// Button kinds, as the style sheet knows them.
inline constexpr const char* PRIMARIO = "primario";  // white text on the accent
inline constexpr const char* CONTORNO = "contorno";  // outlined
inline constexpr const char* PIATTO = "piatto";      // flat grey text

// A button of a kind. Its accessible name is its text without decoration glyphs; it takes the
// focus from the keyboard only, so the focus ring marks where the keyboard is, not the last click.
QPushButton* crea_bottone(const QString& testo, const char* ruolo, QWidget* genitore);
// What a screen reader says for a text: without its decoration glyphs.
QString nome_accessibile(const QString& testo);

// A new text for a button, and the accessible name with it.
void rinomina(QPushButton* bottone, const QString& testo);

// A switch: a check box drawn as a track with a knob (the accent when on), its text beside it and
// the focus ring around both. Screen readers know it as the check box it is.
class Interruttore : public QCheckBox {
  Q_OBJECT

 public:
  Interruttore(const QString& testo, QWidget* genitore);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* evento) override;
  bool hitButton(const QPoint& punto) const override { return rect().contains(punto); }
};

Interruttore* crea_interruttore(const QString& testo, QWidget* genitore);

// A drop-down of choices whose shown text ends in "…" when the column is too narrow for it,
// instead of being cut mid-letter.
class MenuScelta : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* evento) override;
};

// A drop-down of choices, named for screen readers by `nome` (the label beside it).
QComboBox* crea_menu(const QString& nome, QWidget* genitore);

// A label with a role of the style sheet and a font.
QLabel* crea_testo(const QString& testo, const char* ruolo, const QFont& font, QWidget* genitore);

// A card (rounded, bordered, on the card background) with its column inside.
struct Carta {
  QFrame* cornice;
  QVBoxLayout* colonna;
};
Carta crea_carta(QWidget* genitore);
// A card with its title in upper case at the top.
Carta crea_sezione(const QString& titolo, QWidget* genitore);

}  // namespace vocara::gui
