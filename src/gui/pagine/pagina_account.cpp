#include "gui/pagine/pagina_account.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/font.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

const QString FOGLIO = QStringLiteral(R"(
QLabel#email_account { color: @TESTO_CHIARO; }
QPushButton#esci_account {
  background: transparent; color: @TESTO_CHIARO; border: 1px solid @BORDO_DEFINITO;
  border-radius: #16#;
}
QPushButton#esci_account:hover { background: @CAMPO_HOVER; }
QFrame#carta_invito { background: @SCURO_PIENO; border: none; border-radius: #16#; }
QLabel#titolo_invito { color: #f4f3f1; }
QPushButton#accedi_account {
  background: @ACCENTO_PIENO; color: #ffffff; border: none; border-radius: #17#; padding: 0 #22#;
}
QPushButton#accedi_account:hover { background: @ACCENTO_PIENO_HOVER; }
)");

}  // namespace

PaginaAccount::PaginaAccount(QWidget* genitore, FunzioniAccount funzioni)
    : Pagina(genitore), funzioni_(std::move(funzioni)), colonna_(colonna_scorrevole()) {
  applica_foglio(this, FOGLIO);
  colonna_->addStretch(1);
  aggiorna();
}

void PaginaAccount::aggiorna() {
  if (contenuto_) {
    colonna_->removeWidget(contenuto_);
    contenuto_->deleteLater();
  }
  bottone_accedi_ = bottone_esci_ = nullptr;
  contenuto_ = new QWidget(this);
  auto* colonna = new QVBoxLayout(contenuto_);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(0);

  const int lato = dp(26);
  auto* testata = new QHBoxLayout();
  testata->setContentsMargins(lato, dp(20), lato, dp(14));
  testata->setSpacing(dp(12));
  auto* titoli = new QVBoxLayout();
  titoli->setSpacing(0);
  auto* kicker = new QLabel(tq("sez_account"), contenuto_);
  kicker->setProperty("ruolo", "kicker");
  kicker->setFont(font_ruolo(Ruolo::mono, 11, QFont::Bold));
  titoli->addWidget(kicker);
  auto* titolo = new QLabel(tq("nav_account"), contenuto_);
  titolo->setProperty("ruolo", "titolo");
  titolo->setFont(font_ruolo(Ruolo::titoli, 25, QFont::Bold));
  titoli->addWidget(titolo);
  testata->addLayout(titoli);
  testata->addStretch(1);

  const bool connesso = funzioni_.connesso && funzioni_.connesso();
  if (connesso) {
    auto* email = new QLabel(q(funzioni_.email ? funzioni_.email() : std::string()), contenuto_);
    email->setObjectName(QStringLiteral("email_account"));
    email->setFont(font_ruolo(Ruolo::testo, 13, QFont::Bold));
    email->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    testata->addWidget(email, 0, Qt::AlignVCenter);
    bottone_esci_ = new QPushButton(QStringLiteral("↩  ") + tq("acc_esci"), contenuto_);
    bottone_esci_->setObjectName(QStringLiteral("esci_account"));
    bottone_esci_->setFont(font_ruolo(Ruolo::titoli, 12));
    bottone_esci_->setCursor(Qt::PointingHandCursor);
    bottone_esci_->setFixedSize(dp(150), dp(32));
    connect(bottone_esci_, &QPushButton::clicked, this, [this] {
      if (funzioni_.esci) funzioni_.esci();
    });
    testata->addWidget(bottone_esci_, 0, Qt::AlignVCenter);
  }
  colonna->addLayout(testata);

  if (!connesso) {
    auto* fascia = new QHBoxLayout();
    fascia->setContentsMargins(lato, 0, lato, dp(12));
    auto* carta = new QFrame(contenuto_);
    carta->setObjectName(QStringLiteral("carta_invito"));
    auto* interno = new QVBoxLayout(carta);
    interno->setContentsMargins(dp(24), dp(20), dp(24), dp(22));
    interno->setSpacing(0);
    auto* invito = new QLabel(tq("acc_invito"), carta);
    invito->setObjectName(QStringLiteral("titolo_invito"));
    invito->setFont(font_ruolo(Ruolo::titoli, 20, QFont::Bold));
    invito->setWordWrap(true);
    interno->addWidget(invito);
    interno->addSpacing(dp(10));
    bottone_accedi_ = new QPushButton(tq("acc_accedi"), carta);
    bottone_accedi_->setObjectName(QStringLiteral("accedi_account"));
    bottone_accedi_->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
    bottone_accedi_->setCursor(Qt::PointingHandCursor);
    bottone_accedi_->setFixedHeight(dp(34));
    connect(bottone_accedi_, &QPushButton::clicked, this, [this] {
      if (funzioni_.apri_accesso) funzioni_.apri_accesso();
    });
    interno->addWidget(bottone_accedi_, 0, Qt::AlignLeft);
    fascia->addWidget(carta);
    colonna->addLayout(fascia);
  }
  colonna_->insertWidget(0, contenuto_);
}

}  // namespace vocara::gui
