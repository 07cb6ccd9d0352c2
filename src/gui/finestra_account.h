#pragma once
// The account window: signed out, the panel that signs in or creates an account with e-mail and
// password, or goes through Google in the browser; signed in, the account's address and the way
// out. What it may do reaches it as a struct of functions built by Finestra.

#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "dettatura/config.h"
#include "gui/finestra_servizio.h"
#include "gui/logica/accesso.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vocara::gui {

struct FunzioniAccesso {
  std::function<std::string()> email_configurata;
  // They wait for the service on the interface thread, within its time-outs, and return the
  // session token; any failure throws.
  std::function<std::string(const std::string& email, const std::string& password)> accedi;
  std::function<std::string(const std::string& email, const std::string& password,
                            const std::string& nome, const std::string& cognome)>
      registra;
  // Starts a Google sign-in on a thread of its own and returns the attempt's number; its outcome
  // comes back to `esito_google` on the interface thread.
  std::function<long long()> avvia_google;
  std::function<void()> apri_recupero;
  // Stores the token and the address and starts what follows a sign-in.
  std::function<void(const std::string& token, const std::string& email)> concludi;
  std::function<void()> esci;
  std::function<void(const std::string& riga)> log;
};

// The drawn Google "G", 18 px on the screen; a null pixmap when it cannot be drawn.
QPixmap icona_google();

class FinestraAccount : public FinestraServizio {
  Q_OBJECT

 public:
  static constexpr int LARGHEZZA = 340;  // the panel's content, in design units

  // `email_connessa`: the account's address when signed in (then the window offers sign-out).
  FinestraAccount(QWidget* genitore, FunzioniAccesso funzioni,
                  std::optional<std::string> email_connessa);

  // Draws the panel afresh in a mode: what was typed is not carried over.
  void mostra_pannello(ModoAccesso modo);
  // The outcome of Google attempt `tentativo` ({"ok", "token", "email"} or {"ok": false}); only
  // the latest attempt started from this window counts.
  void esito_google(long long tentativo, const config::Json& esito);

  ModoAccesso modo() const { return modo_; }
  QLineEdit* campo_email() const { return campo_email_; }
  QLineEdit* campo_password() const { return campo_password_; }
  QLineEdit* campo_nome() const { return campo_nome_; }
  QLineEdit* campo_cognome() const { return campo_cognome_; }
  QLabel* riga_esito() const { return riga_esito_; }
  QPushButton* bottone_principale() const { return bottone_principale_; }
  QPushButton* bottone_google() const { return bottone_google_; }
  QPushButton* bottone_cambio() const { return bottone_cambio_; }
  QPushButton* bottone_pw_dimenticata() const { return bottone_pw_dimenticata_; }
  QPushButton* bottone_esci() const { return bottone_esci_; }

 private:
  void invia();
  void via_google();
  void mostra_esito(const QString& testo, bool errore);
  void costruisci_connesso(const std::string& email);

  FunzioniAccesso funzioni_;
  ModoAccesso modo_ = ModoAccesso::accedi;
  long long tentativo_google_ = 0;
  QPointer<QWidget> pannello_;
  QLineEdit* campo_email_ = nullptr;
  QLineEdit* campo_password_ = nullptr;
  QLineEdit* campo_nome_ = nullptr;
  QLineEdit* campo_cognome_ = nullptr;
  QLabel* riga_esito_ = nullptr;
  QPushButton* bottone_principale_ = nullptr;
  QPushButton* bottone_google_ = nullptr;
  QPushButton* bottone_cambio_ = nullptr;
  QPushButton* bottone_pw_dimenticata_ = nullptr;
  QPushButton* bottone_esci_ = nullptr;
};

}  // namespace vocara::gui
