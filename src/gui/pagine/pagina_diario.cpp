#include "gui/pagine/pagina_diario.h"

#include "gui/testi.h"

namespace vocara::gui {

PaginaDiario::PaginaDiario(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_diario"), tq("diario_titolo"));
}

}  // namespace vocara::gui
