#pragma once
// The Support page: the "Tell us" form (a message typed or dictated, its category, the optional
// excerpt of the session log, the e-mail address), which becomes "Report this dictation" when the
// History page reports an entry; and "Your requests", the signed-in account's tickets with their
// conversation and a reply field. The service calls run on threads of their own started through
// the page's functions; their results come back to `fine_invio`, `disegna_richieste` and
// `fine_risposta` on the interface thread.

#include <QFrame>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dettatura/config.h"
#include "dettatura/storia.h"
#include "gui/logica/assistenza.h"
#include "gui/pagine/pagina.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vocara::gui {

// What a ticket is sent with; the account's token and the program's version are added by whoever
// sends it.
struct RichiestaTicket {
  std::string email;
  std::string messaggio;
  std::string categoria;
  std::optional<config::Json> dettatura;
};

struct FunzioniAssistenza {
  std::function<bool()> connesso;
  std::function<std::string()> email_account;
  // The session log as it is now.
  std::function<std::deque<std::string>()> righe_log;
  // Each starts one service call on a thread of its own.
  std::function<void(RichiestaTicket)> invia;
  std::function<void()> carica_richieste;
  std::function<void(long long numero, std::string testo)> rispondi;
  // Starts or stops a dictation, as the tray's entry does; its text is pasted where the focus is.
  std::function<void()> commuta_dettatura;
  std::function<void(std::string)> toast;
  std::function<void(std::string)> log;
};

// A frame that reports a click anywhere on it.
class RigaCliccabile : public QFrame {
  Q_OBJECT

 public:
  using QFrame::QFrame;

 signals:
  void cliccata();

 protected:
  void mouseReleaseEvent(QMouseEvent* evento) override;
};

class PaginaAssistenza : public Pagina {
  Q_OBJECT

 public:
  PaginaAssistenza(QWidget* genitore, FunzioniAssistenza funzioni);

  // Before being shown: the ticket list again.
  void aggiorna() override { carica_richieste(); }

  // The History page's Report: the form takes that entry along (the page is already on screen).
  void segnala_dettatura(const storia::Voce& voce);
  void togli_scheda_segnalazione();
  void carica_richieste();

  // Results of the service calls, on the interface thread.
  void fine_invio(const config::Json& esito);
  void disegna_richieste(const config::Json& lista);
  void fine_risposta(const std::string& errore);  // empty: sent

  // The poll tick's refresh of the microphone button.
  void aggiorna_microfono(bool registrazione_attiva);

  // What a test looks at and drives.
  QPlainTextEdit* casella() const { return casella_; }
  QPushButton* bottone_microfono() const { return microfono_; }
  QPushButton* chip(std::string_view categoria) const;
  QCheckBox* allega() const { return allega_; }
  QLineEdit* campo_email() const { return email_; }
  QPushButton* bottone_invia() const { return invia_; }
  QLabel* riga_esito() const { return esito_; }
  QLabel* titolo_modulo() const { return titolo_modulo_; }
  QFrame* scheda() const { return scheda_; }
  QWidget* elenco() const { return elenco_; }
  const std::string& categoria() const { return categoria_; }
  std::optional<long long> numero_aperto() const { return numero_aperto_; }
  bool segnalazione_in_corso() const { return voce_segnalata_.has_value(); }

 protected:
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  QFrame* costruisci_carta_dimmi();
  QFrame* costruisci_carta_richieste();
  QFrame* costruisci_scheda();
  void scegli_categoria(const std::string& categoria);
  void detta_nella_casella();
  void invia();
  void mostra_esito(const QString& testo, const char* stato);
  void svuota_elenco();
  void nota(const QString& testo);
  void disegna_elenco();
  QFrame* riga_richiesta(const Ticket& ticket);
  void apri_richiesta(long long numero);
  void rispondi(long long numero, QLineEdit* campo);

  FunzioniAssistenza funzioni_;
  std::optional<storia::Voce> voce_segnalata_;
  std::string categoria_{CATEGORIA_PROBLEMA};
  std::optional<long long> numero_aperto_;
  std::vector<Ticket> ticket_caricati_;
  bool microfono_attivo_ = false;

  QLabel* titolo_modulo_ = nullptr;
  QFrame* scheda_ = nullptr;
  QLabel* riassunto_scheda_ = nullptr;
  QPlainTextEdit* casella_ = nullptr;
  QPushButton* microfono_ = nullptr;
  std::vector<std::pair<std::string, QPushButton*>> chip_;
  QCheckBox* allega_ = nullptr;
  QLineEdit* email_ = nullptr;
  QPushButton* invia_ = nullptr;
  QLabel* esito_ = nullptr;
  QWidget* elenco_ = nullptr;
  QVBoxLayout* colonna_elenco_ = nullptr;
};

}  // namespace vocara::gui
