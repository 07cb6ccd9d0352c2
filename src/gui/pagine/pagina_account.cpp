#include "gui/pagine/pagina_account.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {
QString tq(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}
}  // namespace

PaginaAccount::PaginaAccount(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("sez_account"), tq("nav_account"));
}

}  // namespace vocara::gui
