#pragma once
// The navigation rail on the left of the main window: the brand row, one row per page, and the
// footer with the theme button, the interface-language menu, the version and the update check.
// It only reports what the user chose; the window decides what follows.

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <array>
#include <map>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;

namespace vocara::gui {

struct VocePagina {
  std::string_view chiave;  // page key, also the text key of its name
  std::string_view simbolo;
};

// PAGINE: the rail's entries, in order.
inline constexpr std::array<VocePagina, 6> PAGINE = {{
    {"nav_home", "◉"},
    {"nav_diario", "▤"},
    {"nav_dizionario", "▥"},
    {"nav_assistenza", "✉"},
    {"nav_account", "◍"},
    {"nav_impostazioni", "⚙"},
}};

bool e_pagina(std::string_view chiave);

// One row of the rail: symbol in a fixed column, then the page name. A real button: Tab reaches
// it, Enter and Space show its page, and screen readers hear the page's name and, for the page on
// screen, that it is the current one (the row is checked, and says so in its description).
class VoceRail : public QPushButton {
  Q_OBJECT

 public:
  VoceRail(const VocePagina& pagina, QWidget* genitore);
  void imposta_attiva(bool attiva);
  bool attiva() const { return isChecked(); }

 signals:
  void scelta();
};

class Rail : public QFrame {
  Q_OBJECT

 public:
  static constexpr int LARGHEZZA = 198;

  explicit Rail(QWidget* genitore);

  // Marks the active row and clears the others.
  void segna_attiva(std::string_view chiave);
  // The button always offers the other theme.
  void aggiorna_etichetta_tema(bool scuro);

  VoceRail* voce(std::string_view chiave) const;
  QPushButton* bottone_tema() const { return bottone_tema_; }
  QComboBox* menu_lingua() const { return menu_lingua_; }
  QPushButton* bottone_aggiornamenti() const { return bottone_aggiornamenti_; }

  static QString etichetta_tema(bool scuro);

 signals:
  void pagina_scelta(const std::string& chiave);
  void tema_chiesto();
  void lingua_scelta(const std::string& nativo);
  void aggiornamenti_chiesti();

 private:
  std::map<std::string, VoceRail*, std::less<>> voci_;
  QPushButton* bottone_tema_ = nullptr;
  QComboBox* menu_lingua_ = nullptr;
  QPushButton* bottone_aggiornamenti_ = nullptr;
};

}  // namespace vocara::gui
