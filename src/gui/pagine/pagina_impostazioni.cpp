#include "gui/pagine/pagina_impostazioni.h"

#include "gui/testi.h"

namespace vocara::gui {

PaginaImpostazioni::PaginaImpostazioni(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_impostazioni"), tq("imp_titolo"));
}

}  // namespace vocara::gui
