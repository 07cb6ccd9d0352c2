#include "gui/pagine/pagina_dizionario.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {
QString tq(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}
}  // namespace

PaginaDizionario::PaginaDizionario(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_dizionario"), tq("vocab_titolo"), tq("vocab_intro"));
}

}  // namespace vocara::gui
