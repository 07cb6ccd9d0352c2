#include "gui/pagine/pagina_assistenza.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {
QString tq(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}
}  // namespace

PaginaAssistenza::PaginaAssistenza(QWidget* genitore) : Pagina(genitore) {
  testata_pagina(this, tq("nav_assistenza"), tq("assist_titolo"));
}

}  // namespace vocara::gui
