#pragma once
// The palette: every colour of the interface as a (light, dark) pair, and the one place that turns
// the pairs into what Qt paints. Widgets never hold a colour: they carry an object name or a
// `ruolo` property, and the application style sheet generated here from the palette gives them
// their colours. Switching the theme regenerates that sheet, so every open window recolours at
// once and nothing is rebuilt. Widgets that paint themselves read `tinta` while painting and
// repaint on `cambiato`.

#include <QColor>
#include <QObject>
#include <QString>

namespace vocara::gui {

struct Coppia {
  const char* chiaro;
  const char* scuro;
};

inline constexpr Coppia ACCENTO{"#d96f14", "#d96f14"};
inline constexpr Coppia ACCENTO_HOVER{"#ef8524", "#ef8524"};
inline constexpr Coppia ACCENTO_TENUE{"#fbeedd", "#3a2612"};
inline constexpr Coppia ACCENTO_SCURO{"#b45a0e", "#ffb066"};
inline constexpr Coppia AMBRA_LUCE{"#ffb066", "#ffb066"};
inline constexpr Coppia SCURO_PIENO{"#1f1e1c", "#0f0f10"};
inline constexpr Coppia SFONDO_FINESTRA{"#f6f4f0", "#161617"};
inline constexpr Coppia SFONDO_RAIL{"#ffffff", "#0f0f10"};
inline constexpr Coppia SFONDO_CARTA{"#ffffff", "#1f1f21"};
inline constexpr Coppia BORDO_CARTA{"#e4e0d8", "#2e2e31"};
inline constexpr Coppia SFONDO_CAMPO{"#efece5", "#2a2a2d"};
inline constexpr Coppia CAMPO_HOVER{"#e3dfd6", "#3a3a3e"};
inline constexpr Coppia SFONDO_LOG{"#fbfaf8", "#161617"};
inline constexpr Coppia TESTO_CHIARO{"#17171a", "#f4f3f1"};
inline constexpr Coppia TESTO_GRIGIO{"#7d7970", "#8f8d89"};
inline constexpr Coppia BORDO_INPUT{"#d5d0c6", "#3a3a3e"};
inline constexpr Coppia BORDO_DEFINITO{"#c9c3b8", "#4a4a4e"};
inline constexpr Coppia ROSSO_REC{"#ff5252", "#ff5252"};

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

}  // namespace vocara::gui
