#include "gui/pagine/pagina_diario.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {
QString tq(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}
}  // namespace

PaginaDiario::PaginaDiario(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_diario"), tq("diario_titolo"));
}

}  // namespace vocara::gui
