#include "gui/pagine/scorrimento.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/pagine/pagina.h"
#include "gui/tema.h"

namespace vocara::gui {

QVBoxLayout* colonna_scorrevole(Pagina* pagina) {
  auto* area = new QScrollArea(pagina);
  area->setObjectName(QStringLiteral("scorrimento"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  applica_foglio(area, QStringLiteral(R"(
QScrollArea#scorrimento { background: transparent; }
QScrollBar:vertical { background: transparent; width: #10#; margin: 0; }
QScrollBar::handle:vertical {
  background: @BORDO_DEFINITO; border-radius: #3#; min-height: #30#; margin: #2#;
}
QScrollBar::handle:vertical:hover { background: @TESTO_GRIGIO; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
)"));
  auto* interno = new QWidget(area);
  interno->setObjectName(QStringLiteral("interno_pagina"));
  // Painted with the page's own background by the application's style sheet.
  interno->setProperty("ruolo", "pagina");
  interno->setAttribute(Qt::WA_StyledBackground);
  auto* colonna = new QVBoxLayout(interno);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(0);
  colonna->setAlignment(Qt::AlignTop);
  area->setWidget(interno);
  pagina->colonna()->addWidget(area, 1);
  return colonna;
}

}  // namespace vocara::gui
