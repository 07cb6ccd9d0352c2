#include "gui/pagine/pagina_diario.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/font.h"
#include "gui/logica/diario.h"
#include "gui/pagine/elementi.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

PaginaDiario::PaginaDiario(QWidget* genitore, FunzioniDiario funzioni)
    : Pagina(genitore), f_(std::move(funzioni)) {
  testata_pagina(this, tq("nav_diario"), tq("diario_titolo"));
  auto* riga = new QHBoxLayout();
  riga->setContentsMargins(dp(26), 0, dp(26), dp(4));
  riga->addStretch(1);
  svuota_ = crea_bottone(tq("diario_svuota"), CONTORNO, this);
  svuota_->setObjectName(QStringLiteral("svuota"));
  svuota_->setFont(font_ruolo(Ruolo::testo, 12));
  svuota_->setMinimumHeight(dp(32));
  riga->addWidget(svuota_);
  colonna()->addLayout(riga);
  connect(svuota_, &QPushButton::clicked, this, &PaginaDiario::svuota_cliccato);
  conferma_.setSingleShot(true);
  conferma_.setInterval(CONFERMA_SVUOTA_MS);
  connect(&conferma_, &QTimer::timeout, this, &PaginaDiario::annulla_conferma);

  auto* area = new QScrollArea(this);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setFocusPolicy(Qt::NoFocus);
  lista_ = new QWidget(area);
  lista_->setProperty("ruolo", "interno");
  colonna_lista_ = new QVBoxLayout(lista_);
  colonna_lista_->setContentsMargins(dp(6), dp(4), dp(6), dp(4));
  colonna_lista_->setSpacing(dp(8));
  colonna_lista_->setAlignment(Qt::AlignTop);
  area->setWidget(lista_);
  auto* margini = new QHBoxLayout();
  margini->setContentsMargins(dp(20), 0, dp(20), dp(16));
  margini->addWidget(area);
  colonna()->addLayout(margini, 1);
  riempi();
}

void PaginaDiario::aggiorna() {
  riempi();
}

void PaginaDiario::riempi() {
  ++riempimento_;
  for (QWidget* c : carte_) delete c;
  carte_.clear();
  da_costruire_.clear();
  delete vuoto_;
  vuoto_ = nullptr;
  const std::vector<storia::Voce> voci = f_.storia ? f_.storia() : std::vector<storia::Voce>{};
  for (auto it = voci.rbegin(); it != voci.rend(); ++it) {
    if (da_mostrare(*it)) da_costruire_.push_back(*it);
  }
  if (da_costruire_.empty()) {
    vuoto_ = crea_testo(tq("diario_vuoto"), "nota", font_ruolo(Ruolo::testo, 13), lista_);
    vuoto_->setWordWrap(true);
    vuoto_->setMaximumWidth(dp(560));
    vuoto_->setContentsMargins(dp(8), dp(8), 0, 0);
    colonna_lista_->addWidget(vuoto_);
    return;
  }
  costruisci_blocco(CARTE_SUBITO);
}

void PaginaDiario::costruisci_blocco(std::size_t blocco) {
  const std::size_t quante = std::min(blocco, da_costruire_.size());
  for (std::size_t i = 0; i < quante; ++i) {
    QWidget* c = carta(da_costruire_[i]);
    colonna_lista_->addWidget(c);
    carte_.push_back(c);
  }
  da_costruire_.erase(da_costruire_.begin(), da_costruire_.begin() + static_cast<long>(quante));
  if (da_costruire_.empty()) return;
  // Every block lays out the cards already there again, so the blocks double: a few turns of the
  // event loop, each short. A refill meanwhile starts its own blocks: this chain then stops.
  QTimer::singleShot(0, this, [this, blocco, riempimento = riempimento_] {
    if (riempimento == riempimento_) costruisci_blocco(blocco * 2);
  });
}

QWidget* PaginaDiario::carta(const storia::Voce& voce) {
  Carta c = crea_carta(lista_);
  c.colonna->setContentsMargins(dp(14), dp(10), dp(14), dp(10));
  c.colonna->setSpacing(dp(2));
  const QString data = q(riga_data(voce));
  c.colonna->addWidget(crea_testo(data, "nota", font_ruolo(Ruolo::mono, 10), c.cornice));
  const QString anteprima_testo = q(anteprima(voce.testo));
  QLabel* testo = crea_testo(anteprima_testo, "", font_ruolo(Ruolo::testo, 13), c.cornice);
  testo->setWordWrap(true);
  testo->setTextFormat(Qt::PlainText);
  testo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  testo->setContentsMargins(0, dp(2), 0, dp(8));
  c.colonna->addWidget(testo);

  auto* bottoni = new QHBoxLayout();
  bottoni->setSpacing(dp(8));
  QPushButton* copia = crea_bottone(tq("copia"), PRIMARIO, c.cornice);
  copia->setFont(font_ruolo(Ruolo::titoli, 12));
  copia->setMinimumWidth(dp(100));
  // Which entry the button copies, for a screen reader that lists the buttons alone.
  copia->setAccessibleDescription(data);
  QPushButton* segnala = crea_bottone(tq("assist_segnala"), CONTORNO, c.cornice);
  segnala->setFont(font_ruolo(Ruolo::testo, 12));
  segnala->setMinimumWidth(dp(90));
  segnala->setAccessibleDescription(data);
  bottoni->addWidget(copia);
  bottoni->addWidget(segnala);
  bottoni->addStretch(1);
  c.colonna->addLayout(bottoni);
  connect(copia, &QPushButton::clicked, this, [this, testo_intero = voce.testo] {
    if (f_.copia) f_.copia(testo_intero);
  });
  connect(segnala, &QPushButton::clicked, this, [this, voce] {
    if (f_.segnala) f_.segnala(voce);
  });
  return c.cornice;
}

void PaginaDiario::svuota_cliccato() {
  if (!conferma_.isActive()) {
    conferma_.start();
    svuota_->setProperty("conferma", true);
    rinomina(svuota_, tq("diario_svuota_conferma"));
    ristila(svuota_);
    return;
  }
  annulla_conferma();
  if (f_.svuota) f_.svuota();
  riempi();
  if (f_.toast) f_.toast(traduzioni::t("diario_svuotato"));
}

void PaginaDiario::annulla_conferma() {
  conferma_.stop();
  svuota_->setProperty("conferma", false);
  rinomina(svuota_, tq("diario_svuota"));
  ristila(svuota_);
}

}  // namespace vocara::gui
