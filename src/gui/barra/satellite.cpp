#include "gui/barra/satellite.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QStyle>

#include "gui/barra/zona_lavoro.h"
#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

QString testo_di(const Proposta& p) {
  switch (p.tipo) {
    case TipoProposta::troppo: return tq("cmd_troppo_lungo");
    case TipoProposta::annulla: return QStringLiteral("↶ ") + tq("cmd_annulla");
    case TipoProposta::proposta:
      return QStringLiteral("✎ ") + tq("cmd_riscrivi") + QStringLiteral(" · ") +
             QString::number(p.parole);
    case TipoProposta::niente: break;
  }
  return {};
}

// What a screen reader says: the whole offer in words, not its symbols.
QString nome_di(const Proposta& p) {
  switch (p.tipo) {
    case TipoProposta::troppo: return tq("cmd_troppo_lungo");
    case TipoProposta::annulla: return tq("cmd_annulla");
    case TipoProposta::proposta:
      return tq("sat_riscrivi").replace(QStringLiteral("{n}"), QString::number(p.parole));
    case TipoProposta::niente: break;
  }
  return {};
}

const char* faccia_di(TipoProposta t) {
  switch (t) {
    case TipoProposta::troppo: return "troppo";
    case TipoProposta::annulla: return "annulla";
    case TipoProposta::proposta: return "proposta";
    case TipoProposta::niente: break;
  }
  return "niente";
}

}  // namespace

Satellite::Satellite() : QWidget(nullptr) {
  setObjectName(QStringLiteral("satellite"));
  setWindowTitle(QStringLiteral("Vocara satellite"));
  setWindowFlags(flag_flottante());
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  bottone_ = new QPushButton(this);
  bottone_->setObjectName(QStringLiteral("bottone_satellite"));
  bottone_->setFont(font_ruolo(Ruolo::ui, 10, QFont::Bold));
  bottone_->setFixedHeight(dp(ALTEZZA_SATELLITE_PX));
  bottone_->setMinimumWidth(dp(10));
  bottone_->setFocusPolicy(Qt::NoFocus);
  bottone_->setCursor(Qt::PointingHandCursor);
  bottone_->installEventFilter(this);
  l->addWidget(bottone_);
  connect(bottone_, &QPushButton::clicked, this, &Satellite::cliccato);
  hide();
}

bool Satellite::imposta(const Proposta& proposta) {
  if (proposta == mostrata_) return false;
  mostrata_ = proposta;
  if (proposta.tipo == TipoProposta::niente) {
    hide();
    return true;
  }
  bottone_->setText(testo_di(proposta));
  bottone_->setAccessibleName(nome_di(proposta));
  bottone_->setProperty("faccia", QLatin1String(faccia_di(proposta.tipo)));
  ristila(bottone_);
  adjustSize();
  QPainterPath forma;
  forma.addRoundedRect(QRectF(rect()), dp(12), dp(12));
  setMask(QRegion(forma.toFillPolygon().toPolygon()));
  posto_.reset();
  return true;
}

void Satellite::posiziona(const Rettangolo& r) {
  if (posto_ == r) return;
  posto_ = r;
  setGeometry(a_qrect(r));
}

bool Satellite::eventFilter(QObject* oggetto, QEvent* evento) {
  if (oggetto == bottone_ && evento->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton) {
    emit destro(static_cast<QMouseEvent*>(evento)->globalPosition().toPoint());
    return true;
  }
  return false;
}

}  // namespace vocara::gui
