#pragma once
// The Home page: the hotkey as key caps, the four quick selectors that decide how the next
// dictation is processed, the rotating "Did you know?" tips whose buttons apply what they
// describe, and the counters of words, time saved, speed and dictations.
//
// The selectors never write the configuration themselves: a choice goes out as the configuration
// key and its code (`scegli`, the action queue's configuration-key form), and the window brings
// every menu of the program into line, this page included (`sincronizza`). So Home, the bar and the
// tray always show the same choices.

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/logica/mappe.h"
#include "gui/logica/vetrina.h"
#include "gui/pagine/pagina.h"

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vocara::gui {

struct FunzioniHome {
  // A text key of the configuration ("hotkey_dettatura", "lingua", "modalita", ...).
  std::function<std::string(std::string_view chiave)> leggi;
  std::function<const MappeMenu&()> mappe;
  // Whether a mode takes a style, in the catalogue in use.
  std::function<bool(const std::string& modalita)> con_stile;
  // A choice of the user: configuration key and code.
  std::function<void(const std::string& chiave, const std::string& codice)> scegli;
  // Starts loading the Home content; it arrives through `disegna_vetrina`.
  std::function<void()> carica_vetrina;
  // Entries in the history.
  std::function<std::int64_t()> dettature;
  std::function<void()> apri_account;
  std::function<void(const std::string& indirizzo)> apri_link;
  std::function<void(const std::string& riga)> log;
  // The dictation kept aside after a network failure: sent again, or thrown away.
  std::function<void()> riprova;
  std::function<void()> scarta;
};

class PaginaHome : public Pagina {
  Q_OBJECT

 public:
  static constexpr int ROTAZIONE_SAPEVI_MS = 7000;

  PaginaHome(QWidget* genitore, FunzioniHome funzioni);

  void sincronizza() override;
  // The Home content arrived (from the service, or the local cards): greeting, tips, counters.
  void disegna_vetrina(const ContenutoHome& contenuto);
  // Shows or hides the card of the dictation kept aside (the poll tick calls it).
  void mostra_riprova(bool in_attesa);

  // What a test looks at and drives.
  QComboBox* selettore(std::string_view chiave) const;
  QWidget* tasti() const { return tasti_; }
  const std::vector<Consiglio>& consigli() const { return consigli_; }
  std::size_t consiglio_attuale() const { return indice_; }
  QTimer& rotazione() { return rotazione_; }
  QFrame* carta_sapevi() const { return carta_sapevi_; }
  QPushButton* bottone_azione() const { return azione_; }
  QPushButton* bottone_altro() const { return altro_; }
  QLabel* valore(std::string_view contatore) const;
  QFrame* carta_riprova() const { return carta_riprova_; }
  QPushButton* bottone_riprova() const { return riprova_; }
  QPushButton* bottone_scarta() const { return scarta_; }

 protected:
  // The pointer over the tip card.
  bool eventFilter(QObject* oggetto, QEvent* evento) override;
  // The tips turn only while the page is on screen: a hidden window (the program in the tray)
  // lets the timer lapse, and showing it starts the seven seconds again.
  void showEvent(QShowEvent* evento) override;

 private:
  struct Selettore {
    std::string chiave;
    const Mappa* mappa = nullptr;
    QComboBox* menu = nullptr;
  };

  void costruisci_testata(QVBoxLayout* colonna);
  void costruisci_riprova(QVBoxLayout* colonna);
  void costruisci_selettori(QVBoxLayout* colonna);
  void costruisci_sapevi(QVBoxLayout* colonna);
  void costruisci_contatori(QVBoxLayout* colonna);
  void disegna_tasti_hotkey();
  void scelto(Selettore& s, int indice);
  void aggiorna_stato_stile();
  void imposta_consigli(std::vector<Consiglio> consigli);
  void mostra_consiglio();
  void scorri_consiglio(int passo);
  // The seven seconds start again, unless the card is held: a tip that changes under the pointer
  // or while its button has the focus changes what that button does.
  void riarma_rotazione();
  bool consiglio_tenuto() const;
  void esegui_azione(const Consiglio& c);
  void aggiorna_numeri(const ContenutoHome& contenuto);

  FunzioniHome f_;
  QFrame* carta_riprova_ = nullptr;
  QPushButton* riprova_ = nullptr;
  QPushButton* scarta_ = nullptr;
  QLabel* saluto_ = nullptr;
  QWidget* tasti_ = nullptr;
  QHBoxLayout* riga_tasti_ = nullptr;
  std::vector<Selettore> selettori_;
  QFrame* carta_sapevi_ = nullptr;
  bool puntatore_sul_consiglio_ = false;
  QLabel* kicker_sapevi_ = nullptr;
  QLabel* titolo_sapevi_ = nullptr;
  QLabel* testo_sapevi_ = nullptr;
  QPushButton* azione_ = nullptr;
  QPushButton* altro_ = nullptr;
  QHBoxLayout* riga_punti_ = nullptr;
  std::vector<QPushButton*> punti_;
  std::vector<Consiglio> consigli_;
  std::size_t indice_ = 0;
  QTimer rotazione_;
  struct Contatore {
    std::string chiave;
    QLabel* valore;
    QLabel* sotto;
  };
  std::vector<Contatore> contatori_;
};

}  // namespace vocara::gui
