#pragma once
// The service notice: a message from the maker's service in a service window, with an optional
// link button and, unless the notice is blocking, "Got it". Closing it by any means marks the
// notice read; a blocking notice cannot be closed at all.

#include <functional>
#include <string>

#include "dettatura/config.h"
#include "gui/finestra_servizio.h"
#include "gui/logica/avviso.h"

class QPushButton;

namespace vocara::gui {

struct FunzioniAvviso {
  std::function<void(const std::string& indirizzo)> apri_link;
  // Stores the notice as read and saves the configuration.
  std::function<void()> segna_letto;
};

class DialogoAvviso : public FinestraServizio {
  Q_OBJECT

 public:
  DialogoAvviso(QWidget* genitore, const config::Json& avviso, FunzioniAvviso funzioni);

  const config::Json& avviso() const { return avviso_; }
  bool bloccante() const { return forma_.bloccante; }
  QPushButton* bottone_link() const { return bottone_link_; }
  QPushButton* bottone_chiudi() const { return bottone_chiudi_; }

 private:
  config::Json avviso_;
  FormaAvviso forma_;
  FunzioniAvviso funzioni_;
  QPushButton* bottone_link_ = nullptr;
  QPushButton* bottone_chiudi_ = nullptr;
};

}  // namespace vocara::gui
