#include "gui/pagine/pagina_account.h"

#include "gui/testi.h"

namespace vocara::gui {

PaginaAccount::PaginaAccount(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("sez_account"), tq("nav_account"));
}

}  // namespace vocara::gui
