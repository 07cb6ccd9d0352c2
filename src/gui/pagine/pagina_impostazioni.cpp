#include "gui/pagine/pagina_impostazioni.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {
QString tq(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}
}  // namespace

PaginaImpostazioni::PaginaImpostazioni(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_impostazioni"), tq("imp_titolo"));
}

}  // namespace vocara::gui
