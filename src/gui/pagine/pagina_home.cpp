#include "gui/pagine/pagina_home.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {
QString tq(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}
}  // namespace

PaginaHome::PaginaHome(QWidget* genitore) : Pagina(genitore) {
  // The subtitle is written on two lines in the catalogue; the header shows it on one.
  testata_pagina(this, tq("home_kicker"), tq("home_benvenuto"),
                 tq("sottotitolo").replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

}  // namespace vocara::gui
