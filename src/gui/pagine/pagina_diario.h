#pragma once
// The History page: the dictations kept on this computer, newest first, each with its date, a
// preview, a button that copies the whole text and one that reports it to support. Clearing
// takes two clicks on the same button (a dialog would open behind the floating bar): the first
// asks, the second within CONFERMA_SVUOTA_MS deletes; after that the first click is forgotten.

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "dettatura/storia.h"
#include "gui/pagine/pagina.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vocara::gui {

struct FunzioniDiario {
  // A copy of the history, oldest first.
  std::function<std::vector<storia::Voce>()> storia;
  std::function<void()> svuota;
  // Puts the text on the clipboard and says so.
  std::function<void(const std::string& testo)> copia;
  // Hands the whole entry to the Support page's report.
  std::function<void(const storia::Voce& voce)> segnala;
  std::function<void(const std::string& testo)> toast;
};

class PaginaDiario : public Pagina {
  Q_OBJECT

 public:
  static constexpr int CONFERMA_SVUOTA_MS = 4000;
  // Cards built before the page shows; the rest follow in growing blocks on the next turns of the
  // event loop, so a full history opens as fast as a short one and the list fills meanwhile.
  static constexpr std::size_t CARTE_SUBITO = 8;

  PaginaDiario(QWidget* genitore, FunzioniDiario funzioni);

  // Refills the list from the history each time the page is shown.
  void aggiorna() override;

  QPushButton* bottone_svuota() const { return svuota_; }
  bool conferma_in_attesa() const { return conferma_.isActive(); }
  QTimer& timer_conferma() { return conferma_; }
  // The cards on the page, newest first.
  const std::vector<QWidget*>& carte() const { return carte_; }
  // True once every entry has its card.
  bool completa() const { return da_costruire_.empty(); }

 private:
  void riempi();
  void costruisci_blocco(std::size_t blocco);
  QWidget* carta(const storia::Voce& voce);
  void svuota_cliccato();
  void annulla_conferma();

  FunzioniDiario f_;
  QPushButton* svuota_ = nullptr;
  QWidget* lista_ = nullptr;
  QVBoxLayout* colonna_lista_ = nullptr;
  QLabel* vuoto_ = nullptr;
  std::vector<QWidget*> carte_;
  // Entries still without a card, newest first.
  std::vector<storia::Voce> da_costruire_;
  int riempimento_ = 0;
  QTimer conferma_;
};

}  // namespace vocara::gui
