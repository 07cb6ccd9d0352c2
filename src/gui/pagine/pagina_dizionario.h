#pragma once
// The Dictionary page: the words and names that transcription and AI processing must spell
// exactly, one per row. A word is added from the field above the list, edited in place (F2, a
// double click or the Edit button) and removed (Delete or the Remove button); every change is
// stored at once and, when signed in, sent to the account on a thread of its own, the outcome
// coming back as a toast. A merge with the account's copy (at start-up, after sign-in, every
// hour) shows here as it happens, with the words it brought.

#include <functional>
#include <string>
#include <vector>

#include "gui/pagine/pagina.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace vocara::gui {

struct FunzioniDizionario {
  // The configuration's list.
  std::function<std::vector<std::string>()> parole;
  // Stores the list and, when signed in, uploads it, away from the interface thread; the outcome
  // arrives through `esito_salvataggio`.
  std::function<void(std::vector<std::string> parole)> salva;
  std::function<void(const std::string& testo)> toast;
  std::function<void(const std::string& riga)> log;
};

class PaginaDizionario : public Pagina {
  Q_OBJECT

 public:
  PaginaDizionario(QWidget* genitore, FunzioniDizionario funzioni);

  // Reloads the list from the configuration each time the page is shown.
  void aggiorna() override;
  // A save finished: `errore` is empty when the local file was written; `nel_cloud` when the
  // account's copy took it too.
  void esito_salvataggio(std::size_t parole, bool nel_cloud, bool connesso,
                         const std::string& errore);
  // A merge with the account's copy changed the list.
  void unione();

  QLineEdit* campo() const { return campo_; }
  QListView* lista() const { return lista_; }
  QPushButton* bottone_aggiungi() const { return aggiungi_; }
  QPushButton* bottone_modifica() const { return modifica_; }
  QPushButton* bottone_rimuovi() const { return rimuovi_; }
  QLabel* messaggio() const { return messaggio_; }
  const std::vector<std::string>& parole() const { return parole_; }

 private:
  void carica(const std::vector<std::string>& parole);
  void aggiungi_parola();
  void modificata(int riga);
  void rimuovi_selezionate();
  void di(const QString& testo, bool errore);
  void salva();
  void aggiorna_conteggio();

  FunzioniDizionario f_;
  std::vector<std::string> parole_;
  QStringListModel* modello_ = nullptr;
  QLineEdit* campo_ = nullptr;
  QPushButton* aggiungi_ = nullptr;
  QPushButton* modifica_ = nullptr;
  QPushButton* rimuovi_ = nullptr;
  QListView* lista_ = nullptr;
  QLabel* messaggio_ = nullptr;
  QLabel* conteggio_ = nullptr;
  bool caricando_ = false;
};

}  // namespace vocara::gui
