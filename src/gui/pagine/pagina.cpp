#include "gui/pagine/pagina.h"

#include <QLabel>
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

void testata_pagina(Pagina* pagina, const QString& kicker, const QString& titolo,
                    const std::optional<QString>& sottotitolo) {
  QVBoxLayout* c = pagina->colonna();
  const int lato = dp(26);
  auto* k = new QLabel(kicker.toUpper(), pagina);
  k->setProperty("ruolo", "kicker");
  k->setFont(font_ruolo(Ruolo::mono, 11, QFont::Bold));
  k->setContentsMargins(lato, dp(20), lato, 0);
  c->addWidget(k);
  auto* t = new QLabel(titolo, pagina);
  t->setProperty("ruolo", "titolo");
  t->setFont(font_ruolo(Ruolo::titoli, 25, QFont::Bold));
  t->setContentsMargins(lato, dp(1), lato, 0);
  c->addWidget(t);
  if (sottotitolo) {
    auto* s = new QLabel(*sottotitolo, pagina);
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

}  // namespace vocara::gui
