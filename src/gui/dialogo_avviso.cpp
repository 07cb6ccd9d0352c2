#include "gui/dialogo_avviso.h"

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
QDialog[ruolo="servizio"] { background: @SFONDO_FINESTRA; }
QLabel#titolo_avviso { color: @TESTO_CHIARO; background: transparent; }
QLabel#testo_avviso { color: @TESTO_GRIGIO; background: transparent; }
QPushButton#link_avviso {
  background: @ACCENTO_PIENO; color: #ffffff; border: none; border-radius: #10#; padding: 0 #12#;
}
QPushButton#link_avviso:hover { background: @ACCENTO_PIENO_HOVER; }
QPushButton#chiudi_avviso {
  background: @SFONDO_CAMPO; color: @TESTO_CHIARO; border: none; border-radius: #10#;
  padding: 0 #12#;
}
QPushButton#chiudi_avviso:hover { background: @CAMPO_HOVER; }
)");

constexpr int LARGHEZZA_TESTO = 420;

}  // namespace

DialogoAvviso::DialogoAvviso(QWidget* genitore, const config::Json& avviso, FunzioniAvviso funzioni)
    : FinestraServizio(genitore, 26, 22),
      avviso_(avviso),
      forma_(forma_avviso(avviso)),
      funzioni_(std::move(funzioni)) {
  setObjectName(QStringLiteral("dialogo_avviso"));
  setWindowTitle(q(forma_.titolo_finestra));
  applica_foglio(this, FOGLIO);
  imposta_chiudibile(!forma_.bloccante);
  if (forma_.bloccante) setWindowFlag(Qt::WindowCloseButtonHint, false);

  QVBoxLayout* colonna = contenuto();
  if (!forma_.titolo.empty()) {
    auto* titolo = new QLabel(q(forma_.titolo), this);
    titolo->setObjectName(QStringLiteral("titolo_avviso"));
    titolo->setFont(font_ruolo(Ruolo::ui, 17, QFont::Bold));
    titolo->setWordWrap(true);
    titolo->setFixedWidth(dp(LARGHEZZA_TESTO));
    colonna->addWidget(titolo);
    colonna->addSpacing(dp(8));
  }
  if (!forma_.testo.empty()) {
    auto* testo = new QLabel(q(forma_.testo), this);
    testo->setObjectName(QStringLiteral("testo_avviso"));
    testo->setFont(font_ruolo(Ruolo::ui, 12.5));
    testo->setWordWrap(true);
    testo->setFixedWidth(dp(LARGHEZZA_TESTO));
    testo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    colonna->addWidget(testo);
    colonna->addSpacing(dp(16));
  }
  auto* bottoni = new QHBoxLayout();
  bottoni->setSpacing(dp(8));
  if (!forma_.link.empty()) {
    bottone_link_ = new QPushButton(q(forma_.etichetta_link), this);
    bottone_link_->setObjectName(QStringLiteral("link_avviso"));
    bottone_link_->setFont(font_ruolo(Ruolo::ui, 12, QFont::Bold));
    bottone_link_->setMinimumWidth(dp(150));
    bottone_link_->setFixedHeight(dp(34));
    bottone_link_->setCursor(Qt::PointingHandCursor);
    connect(bottone_link_, &QPushButton::clicked, this, [this] {
      if (funzioni_.apri_link) funzioni_.apri_link(forma_.link);
      // A blocking notice stays, unread, however often its link is opened.
      close();
    });
    bottoni->addWidget(bottone_link_);
  }
  if (!forma_.bloccante) {
    bottone_chiudi_ = new QPushButton(tq("avviso_chiudi"), this);
    bottone_chiudi_->setObjectName(QStringLiteral("chiudi_avviso"));
    bottone_chiudi_->setFont(font_ruolo(Ruolo::ui, 12));
    bottone_chiudi_->setMinimumWidth(dp(130));
    bottone_chiudi_->setFixedHeight(dp(34));
    bottone_chiudi_->setCursor(Qt::PointingHandCursor);
    connect(bottone_chiudi_, &QPushButton::clicked, this, &QWidget::close);
    bottoni->addWidget(bottone_chiudi_);
    bottone_chiudi_->setDefault(true);
  }
  bottoni->addStretch(1);
  colonna->addLayout(bottoni);
  connect(this, &FinestraServizio::chiusa, this, [this] {
    if (funzioni_.segna_letto) funzioni_.segna_letto();
  });
}

}  // namespace vocara::gui
