#include "gui/pagine/pagina.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "gui/font.h"
#include "gui/scala.h"

namespace vocara::gui {

Pagina::Pagina(QWidget* genitore) : QWidget(genitore), colonna_(new QVBoxLayout(this)) {
  setProperty("ruolo", "pagina");
  setAttribute(Qt::WA_StyledBackground);
  colonna_->setContentsMargins(0, 0, 0, 0);
  colonna_->setSpacing(0);
  colonna_->setAlignment(Qt::AlignTop);
}

QVBoxLayout* Pagina::colonna_scorrevole() {
  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The area itself takes no focus: Tab goes straight to the controls inside it.
  area->setFocusPolicy(Qt::NoFocus);
  auto* interno = new QWidget(area);
  interno->setProperty("ruolo", "interno");
  auto* colonna = new QVBoxLayout(interno);
  colonna->setContentsMargins(0, 0, 0, dp(20));
  colonna->setSpacing(0);
  colonna->setAlignment(Qt::AlignTop);
  area->setWidget(interno);
  colonna_->addWidget(area, 1);
  return colonna;
}

void testata_pagina(QWidget* genitore, QVBoxLayout* c, const QString& kicker, const QString& titolo,
                    const std::optional<QString>& sottotitolo) {
  const int lato = dp(26);
  auto* k = new QLabel(kicker.toUpper(), genitore);
  k->setProperty("ruolo", "kicker");
  k->setFont(font_ruolo(Ruolo::mono, 11, QFont::Bold));
  k->setContentsMargins(lato, dp(20), lato, 0);
  c->addWidget(k);
  auto* t = new QLabel(titolo, genitore);
  t->setProperty("ruolo", "titolo");
  t->setFont(font_ruolo(Ruolo::titoli, 25, QFont::Bold));
  t->setContentsMargins(lato, dp(1), lato, 0);
  c->addWidget(t);
  if (sottotitolo) {
    auto* s = new QLabel(*sottotitolo, genitore);
    s->setProperty("ruolo", "sottotitolo");
    s->setFont(font_ruolo(Ruolo::testo, 12));
    s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    s->setWordWrap(true);
    s->setContentsMargins(lato, dp(1), lato, dp(14));
    c->addWidget(s);
  } else {
    c->addSpacing(dp(12));
  }
}

void testata_pagina(Pagina* pagina, const QString& kicker, const QString& titolo,
                    const std::optional<QString>& sottotitolo) {
  testata_pagina(pagina, pagina->colonna(), kicker, titolo, sottotitolo);
}

}  // namespace vocara::gui
