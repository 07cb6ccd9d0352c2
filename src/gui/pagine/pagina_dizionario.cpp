#include "gui/pagine/pagina_dizionario.h"

#include "gui/testi.h"

namespace vocara::gui {

PaginaDizionario::PaginaDizionario(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_dizionario"), tq("vocab_titolo"), tq("vocab_intro"));
}

}  // namespace vocara::gui
