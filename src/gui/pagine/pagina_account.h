#pragma once
// The My account page: signed out, a card that invites to sign in and opens the account window;
// signed in, the account's address and the sign-out button. It is drawn again from the
// configuration each time it is shown.

#include <functional>
#include <string>

#include "gui/pagine/pagina.h"

class QPushButton;
class QVBoxLayout;

namespace vocara::gui {

struct FunzioniAccount {
  std::function<bool()> connesso;
  std::function<std::string()> email;
  std::function<void()> apri_accesso;
  std::function<void()> esci;
};

class PaginaAccount : public Pagina {
  Q_OBJECT

 public:
  PaginaAccount(QWidget* genitore, FunzioniAccount funzioni);

  void aggiorna() override;

  QPushButton* bottone_accedi() const { return bottone_accedi_; }
  QPushButton* bottone_esci() const { return bottone_esci_; }

 private:
  FunzioniAccount funzioni_;
  QVBoxLayout* colonna_;
  QWidget* contenuto_ = nullptr;
  QPushButton* bottone_accedi_ = nullptr;
  QPushButton* bottone_esci_ = nullptr;
};

}  // namespace vocara::gui
