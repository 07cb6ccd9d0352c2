#include "gui/pagine/pagina_home.h"

#include "gui/testi.h"

namespace vocara::gui {

PaginaHome::PaginaHome(QWidget* genitore) : Pagina(genitore) {
  // The subtitle is written on two lines in the catalogue; the header shows it on one.
  testata_pagina(this, tq("home_kicker"), tq("home_benvenuto"),
                 tq("sottotitolo").replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

}  // namespace vocara::gui
