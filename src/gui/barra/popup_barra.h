#pragma once
// The bar's pop-up menus: small borderless windows of Vocara's own instead of system menus,
// because a system menu takes the keyboard focus and the text cursor must stay in the program
// where the user writes. Such windows never learn that the user clicked elsewhere, so the menus
// close themselves: on a choice, after the pointer has been away from them and from the bar for a
// second, and on Windows at a click outside.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/barra/zona_lavoro.h"
#include "gui/logica/regole_barra.h"

class QPushButton;

namespace vocara::gui {

// One entry of a menu; every field is optional.
struct VocePopup {
  std::string testo;
  // What a screen reader calls the row when its text carries marks for the eye; empty: the text.
  std::string nome;
  // A choice among others: whether it is the current one (a checked row to a screen reader).
  std::optional<bool> segnata;
  std::function<void()> comando;
  std::function<std::vector<VocePopup>()> sotto;  // the row opens this sub-menu
  bool spenta = false;                            // greyed, does nothing
  std::optional<std::string> copia;               // a copy button puts this on the clipboard
  bool separatore = false;
};

// One level of menu: its rows in columns that fit the work area.
class MenuPopup : public QWidget {
  Q_OBJECT

 public:
  MenuPopup(const std::vector<VocePopup>& voci, const QString& titolo, int righe_per_colonna);

  // The row of an entry (absent for separators and greyed entries), and its copy button.
  QPushButton* riga(std::size_t indice) const;
  QPushButton* bottone_copia(std::size_t indice) const;

 signals:
  void scelta(std::size_t indice);
  void copiata(std::size_t indice);
  // The pointer entered a row, or a copy button (`indice` of its row).
  void entrata(std::size_t indice, bool su_copia);

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  std::vector<QPushButton*> righe_;
  std::vector<QPushButton*> copie_;
};

class PopupBarra : public QObject {
  Q_OBJECT

 public:
  static constexpr double LONTANO_PER_S = 1.0;
  static constexpr int MARGINE_VICINO_PX = 24;

  struct Collegamenti {
    std::function<void(const std::string&)> copia;
    // The bar's frame on screen while it shows: near it counts as near the menus.
    std::function<std::optional<Rettangolo>()> barra;
    std::function<double()> orologio;
    // Whether a mouse button is held now (Windows; elsewhere always false).
    std::function<bool()> tasto_mouse_premuto;
  };

  PopupBarra(ZonaLavoro& zona, Collegamenti collegamenti);
  ~PopupBarra() override;

  // Opens a menu at a screen point on a level, closing that level and the ones above it first;
  // `sopra`: the menu's bottom edge is at the point.
  MenuPopup* apri(std::vector<VocePopup> voci, QPoint punto, int livello = 0, bool sopra = false,
                  const QString& titolo = {});
  void chiudi(int da_livello = 0);
  bool aperti() const;
  MenuPopup* menu(int livello) const;
  std::vector<QWidget*> finestre() const;

  // Poll step.
  void sorveglia();

 private:
  struct Livello {
    QPointer<MenuPopup> finestra;
    std::vector<VocePopup> voci;
    std::optional<std::size_t> aperto_da;  // the row whose sub-menu is open above it
  };

  void apri_sotto(int livello, std::size_t indice);
  void scegli(int livello, std::size_t indice);
  void copia(int livello, std::size_t indice);

  ZonaLavoro& zona_;
  Collegamenti c_;
  std::vector<Livello> livelli_;
  Lontananza lontananza_;
  bool mouse_giu_ = false;
};

}  // namespace vocara::gui
