#include "gui/pagine/finestra_chiavi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/font.h"
#include "gui/logica/provider.h"
#include "gui/pagine/elementi.h"
#include "gui/scala.h"
#include "gui/testi.h"

namespace vocara::gui {

FinestraChiavi::FinestraChiavi(FunzioniChiavi funzioni, QWidget* genitore)
    : QDialog(genitore), f_(std::move(funzioni)) {
  setObjectName(QStringLiteral("finestra_chiavi"));
  setProperty("ruolo", "finestra_servizio");
  setAttribute(Qt::WA_StyledBackground);
  setWindowTitle(QStringLiteral("Vocara — ") + tq("btn_apikey").remove(QStringLiteral("...")));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  auto* griglia = new QGridLayout(this);
  griglia->setContentsMargins(dp(20), dp(16), dp(20), dp(16));
  griglia->setHorizontalSpacing(dp(10));
  griglia->setVerticalSpacing(dp(8));
  griglia->setSizeConstraint(QLayout::SetFixedSize);

  QLabel* intro = crea_testo(tq("apikey_intro"), "nota", font_ruolo(Ruolo::testo, 12), this);
  intro->setWordWrap(true);
  griglia->addWidget(intro, 0, 0, 1, 4);
  griglia->setRowMinimumHeight(1, dp(4));

  righe_.reserve(CHIAVI_API.size());
  int r = 2;
  for (const RigaChiave& c : CHIAVI_API) {
    const QString nome = q(c.etichetta);
    QLabel* etichetta =
        crea_testo(nome + QStringLiteral(":"), "", font_ruolo(Ruolo::testo, 13), this);
    auto* campo = new QLineEdit(this);
    campo->setProperty("ruolo", "campo");
    campo->setObjectName(q(c.provider));
    campo->setEchoMode(QLineEdit::Password);
    campo->setFont(font_ruolo(Ruolo::mono, 12));
    campo->setFixedWidth(dp(380));
    campo->setMinimumHeight(dp(32));
    campo->setAccessibleName(tq("apikey_campo").replace(QStringLiteral("{provider}"), nome));
    etichetta->setBuddy(campo);
    QPushButton* mostra = crea_bottone(tq("apikey_mostra"), PIATTO, this);
    mostra->setCheckable(true);
    mostra->setFont(font_ruolo(Ruolo::testo, 12));
    mostra->setAccessibleName(tq("apikey_mostra_nome").replace(QStringLiteral("{provider}"), nome));
    QLabel* stato = crea_testo(QString(), "nota", font_ruolo(Ruolo::testo, 11), this);
    griglia->addWidget(etichetta, r, 0);
    griglia->addWidget(campo, r, 1);
    griglia->addWidget(mostra, r, 2);
    griglia->addWidget(stato, r, 3);
    righe_.push_back({std::string(c.sezione), std::string(c.provider), nome, campo, mostra, stato});
    ++r;
  }
  for (Riga& riga : righe_) {
    const std::string attuale = f_.chiave ? f_.chiave(riga.sezione, riga.provider) : std::string();
    riga.campo->setText(q(attuale));
    aggiorna_stato(riga);
    connect(riga.campo, &QLineEdit::textChanged, this, [this, &riga] { modificata(riga); });
    connect(riga.mostra, &QPushButton::toggled, this, [&riga](bool visibile) {
      riga.campo->setEchoMode(visibile ? QLineEdit::Normal : QLineEdit::Password);
      rinomina(riga.mostra, tq(visibile ? "apikey_nascondi" : "apikey_mostra"));
      riga.mostra->setAccessibleName(tq(visibile ? "apikey_nascondi_nome" : "apikey_mostra_nome")
                                         .replace(QStringLiteral("{provider}"), riga.nome));
    });
  }

  auto* piede = new QHBoxLayout();
  piede->addStretch(1);
  chiudi_ = crea_bottone(tq("chiudi"), PRIMARIO, this);
  chiudi_->setFont(font_ruolo(Ruolo::titoli, 12, QFont::Bold));
  chiudi_->setMinimumWidth(dp(110));
  connect(chiudi_, &QPushButton::clicked, this, &QDialog::accept);
  piede->addWidget(chiudi_);
  griglia->addLayout(piede, r, 0, 1, 4);
}

void FinestraChiavi::modificata(Riga& riga) {
  const std::string scritta = riga.campo->text().toStdString();
  const std::string chiave = pulisci_chiave(scritta);
  if (chiave != scritta) {
    // The field shows the key as it is stored: a pasted line break or blank is gone at once.
    QSignalBlocker zitto(riga.campo);
    riga.campo->setText(q(chiave));
  }
  if (f_.imposta) f_.imposta(riga.sezione, riga.provider, chiave);
  cambiata_ = true;
  aggiorna_stato(riga);
}

void FinestraChiavi::aggiorna_stato(Riga& riga) {
  const bool pronta = !riga.campo->text().isEmpty();
  riga.stato->setText(pronta ? tq("apikey_pronta") : tq("apikey_assente"));
  riga.campo->setAccessibleDescription(riga.stato->text());
}

QLineEdit* FinestraChiavi::campo(std::string_view provider) const {
  for (const Riga& r : righe_) {
    if (r.provider == provider) return r.campo;
  }
  return nullptr;
}

QPushButton* FinestraChiavi::mostra(std::string_view provider) const {
  for (const Riga& r : righe_) {
    if (r.provider == provider) return r.mostra;
  }
  return nullptr;
}

}  // namespace vocara::gui
