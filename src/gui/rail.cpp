#include "gui/rail.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/versione.h"
#include "gui/font.h"
#include "gui/risorse.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

bool e_pagina(std::string_view chiave) {
  return std::any_of(PAGINE.begin(), PAGINE.end(),
                     [&](const VocePagina& p) { return p.chiave == chiave; });
}

VoceRail::VoceRail(const VocePagina& pagina, QWidget* genitore) : QPushButton(genitore) {
  setProperty("ruolo", "voce_rail");
  setProperty("attiva", false);
  setObjectName(q(pagina.chiave));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // Checked marks the page on screen; a click on it keeps it checked.
  setCheckable(true);
  setFixedHeight(dp(40));
  setAccessibleName(tq(pagina.chiave));
  auto* riga = new QHBoxLayout(this);
  riga->setContentsMargins(dp(12), 0, dp(12), 0);
  riga->setSpacing(dp(6));
  auto* simbolo = new QLabel(q(pagina.simbolo), this);
  simbolo->setObjectName(QStringLiteral("simbolo"));
  simbolo->setFont(font_ruolo(Ruolo::testo, 13));
  // The fixed column keeps the names aligned although the symbols differ in width.
  simbolo->setFixedWidth(dp(26));
  simbolo->setAlignment(Qt::AlignCenter);
  auto* nome = new QLabel(tq(pagina.chiave), this);
  nome->setObjectName(QStringLiteral("nome"));
  nome->setFont(font_ruolo(Ruolo::testo, 13));
  for (QLabel* l : {simbolo, nome}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  riga->addWidget(simbolo);
  riga->addWidget(nome, 1);
  // A click, Enter or Space, or a screen reader's Toggle action all toggle the row: the row of the
  // page on screen stays checked, any other asks for its page, and the window marks the rows.
  connect(this, &QAbstractButton::toggled, this, [this](bool acceso) {
    const bool attiva = property("attiva").toBool();
    if (acceso == attiva) return;
    {
      QSignalBlocker zitto(this);
      setChecked(attiva);
    }
    if (acceso) emit scelta();
  });
}

void VoceRail::imposta_attiva(bool attiva) {
  setAccessibleDescription(attiva ? tq("pagina_corrente") : QString());
  const bool cambia = attiva != property("attiva").toBool();
  setProperty("attiva", attiva);
  {
    QSignalBlocker zitto(this);
    setChecked(attiva);
  }
  if (cambia) ristila(this, true);
}

QString Rail::etichetta_tema(bool scuro) {
  return QStringLiteral("  ") + (scuro ? QStringLiteral("☀") : QStringLiteral("☾")) +
         QStringLiteral("   ") + tq(scuro ? "tema_chiaro" : "tema_scuro");
}

Rail::Rail(QWidget* genitore) : QFrame(genitore) {
  setObjectName(QStringLiteral("rail"));
  setFixedWidth(dp(LARGHEZZA));
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(0);

  // Brand row.
  auto* marchio = new QWidget(this);
  auto* riga_marchio = new QHBoxLayout(marchio);
  riga_marchio->setContentsMargins(dp(18), dp(20), dp(18), dp(26));
  // The row keeps its height whatever the family: the Devanagari one is taller than the design's.
  marchio->setFixedHeight(dp(20 + 30 + 26));
  riga_marchio->setSpacing(dp(9));
  const QPixmap logo(QString::fromStdString(percorso_risorsa("logo_header.png").string()));
  if (!logo.isNull()) {
    auto* immagine = new QLabel(marchio);
    immagine->setObjectName(QStringLiteral("logo"));
    const int lato = dp(30);
    immagine->setPixmap(logo.scaled(lato, lato, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    immagine->setFixedSize(lato, lato);
    riga_marchio->addWidget(immagine);
  }
  auto* nome = new QLabel(QStringLiteral("Vocara"), marchio);
  nome->setObjectName(QStringLiteral("marchio"));
  nome->setFont(font_ruolo(Ruolo::titoli, 20, QFont::Bold));
  riga_marchio->addWidget(nome, 1);
  colonna->addWidget(marchio);

  // One row per page.
  auto* voci = new QWidget(this);
  auto* colonna_voci = new QVBoxLayout(voci);
  colonna_voci->setContentsMargins(dp(12), 0, dp(12), 0);
  colonna_voci->setSpacing(dp(2));
  for (const VocePagina& p : PAGINE) {
    auto* v = new VoceRail(p, voci);
    colonna_voci->addWidget(v);
    voci_.emplace(std::string(p.chiave), v);
    connect(v, &VoceRail::scelta, this,
            [this, chiave = std::string(p.chiave)] { emit pagina_scelta(chiave); });
  }
  colonna->addWidget(voci);
  colonna->addStretch(1);

  // Footer.
  auto* piede = new QWidget(this);
  auto* colonna_piede = new QVBoxLayout(piede);
  colonna_piede->setContentsMargins(dp(12), dp(16), dp(12), dp(16));
  colonna_piede->setSpacing(0);

  bottone_tema_ = new QPushButton(piede);
  bottone_tema_->setObjectName(QStringLiteral("bottone_tema"));
  bottone_tema_->setFont(font_ruolo(Ruolo::ui, 12));
  bottone_tema_->setFixedHeight(dp(34));
  bottone_tema_->setCursor(Qt::PointingHandCursor);
  bottone_tema_->setFocusPolicy(Qt::TabFocus);
  connect(bottone_tema_, &QPushButton::clicked, this, &Rail::tema_chiesto);
  colonna_piede->addWidget(bottone_tema_);
  colonna_piede->addSpacing(dp(6));

  menu_lingua_ = new QComboBox(piede);
  menu_lingua_->setObjectName(QStringLiteral("menu_lingua"));
  menu_lingua_->setFont(font_ruolo(Ruolo::ui, 12));
  menu_lingua_->setFixedHeight(dp(32));
  menu_lingua_->setCursor(Qt::PointingHandCursor);
  menu_lingua_->setFocusPolicy(Qt::StrongFocus);
  menu_lingua_->setAccessibleName(tq("lingua_ui"));
  // A plain list, so that the style sheet's item colours apply to the drop-down.
  menu_lingua_->setView(new QListView(menu_lingua_));
  menu_lingua_->view()->setAccessibleName(tq("lingua_ui"));
  menu_lingua_->setAccessibleDescription(tq("lingua_ui"));
  const std::string attuale = traduzioni::lingua_corrente();
  for (const traduzioni::NomeNativo& n : traduzioni::NOMI_NATIVI) {
    menu_lingua_->addItem(q(n.nome));
    if (n.codice == attuale) menu_lingua_->setCurrentIndex(menu_lingua_->count() - 1);
  }
  connect(menu_lingua_, &QComboBox::activated, this,
          [this](int indice) { emit lingua_scelta(menu_lingua_->itemText(indice).toStdString()); });
  colonna_piede->addWidget(menu_lingua_);
  colonna_piede->addSpacing(dp(8));

  auto* versione = new QLabel(QStringLiteral("Vocara v") + QString::fromLatin1(VERSIONE), piede);
  versione->setObjectName(QStringLiteral("versione"));
  versione->setFont(font_ruolo(Ruolo::ui, 11));
  versione->setAlignment(Qt::AlignCenter);
  colonna_piede->addWidget(versione);
  colonna_piede->addSpacing(dp(2));

  bottone_aggiornamenti_ = new QPushButton(tq("agg_controlla"), piede);
  bottone_aggiornamenti_->setObjectName(QStringLiteral("bottone_aggiornamenti"));
  bottone_aggiornamenti_->setFont(font_ruolo(Ruolo::ui, 11));
  bottone_aggiornamenti_->setFixedHeight(dp(26));
  bottone_aggiornamenti_->setCursor(Qt::PointingHandCursor);
  bottone_aggiornamenti_->setFocusPolicy(Qt::TabFocus);
  bottone_aggiornamenti_->setAccessibleName(tq("agg_controlla"));
  connect(bottone_aggiornamenti_, &QPushButton::clicked, this, &Rail::aggiornamenti_chiesti);
  colonna_piede->addWidget(bottone_aggiornamenti_);
  colonna->addWidget(piede);
}

void Rail::segna_attiva(std::string_view chiave) {
  for (auto& [k, v] : voci_) v->imposta_attiva(k == chiave);
}

void Rail::aggiorna_etichetta_tema(bool scuro) {
  bottone_tema_->setText(etichetta_tema(scuro));
  // Read without the sun or moon glyph.
  bottone_tema_->setAccessibleName(tq(scuro ? "tema_chiaro" : "tema_scuro"));
}

VoceRail* Rail::voce(std::string_view chiave) const {
  const auto it = voci_.find(chiave);
  return it == voci_.end() ? nullptr : it->second;
}

}  // namespace vocara::gui
