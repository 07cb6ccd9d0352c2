#include "gui/pagine/pagina_assistenza.h"

#include "gui/testi.h"

namespace vocara::gui {

PaginaAssistenza::PaginaAssistenza(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_assistenza"), tq("assist_titolo"));
}

}  // namespace vocara::gui
