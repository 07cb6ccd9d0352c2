#include "gui/barra/pillola_stato.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "gui/barra/disegno_barra.h"
#include "gui/barra/zona_lavoro.h"
#include "gui/flottanti.h"
#include "gui/scala.h"
#include "gui/testi.h"

namespace vocara::gui {

PillolaStato::PillolaStato() : QWidget(nullptr) {
  setObjectName(QStringLiteral("pillola_stato"));
  setWindowTitle(QStringLiteral("Vocara stato"));
  setWindowFlags(flag_flottante());
  setAttribute(Qt::WA_ShowWithoutActivating);
  setCursor(Qt::PointingHandCursor);
  resize(dp(LARGHEZZA_PILLOLA), dp(ALTEZZA_PILLOLA));
  QPainterPath forma;
  forma.addRoundedRect(QRectF(rect()), dp(20), dp(20));
  setMask(QRegion(forma.toFillPolygon().toPolygon()));
  senza_focus(this);
}

void PillolaStato::aggiorna(const std::optional<ContenutoPillola>& contenuto,
                            const Rettangolo& schermo) {
  if (!contenuto) {
    contenuto_.reset();
    if (isVisible()) hide();
    return;
  }
  const bool cambiato = !contenuto_ || contenuto_->testo.testo != contenuto->testo.testo ||
                        contenuto_->zona_scarta != contenuto->zona_scarta;
  contenuto_ = contenuto;
  const Rettangolo r = posto_pillola(schermo, width(), height(), scala());
  if (pos() != QPoint(r.sinistra, r.alto)) move(r.sinistra, r.alto);
  if (cambiato) update();
  if (!isVisible()) {
    show();
    sopra_a_tutto(this);
  }
}

void PillolaStato::paintEvent(QPaintEvent*) {
  if (!contenuto_) return;
  QPainter p(this);
  const int centro = contenuto_->zona_scarta ? (width() - dp(ZONA_SCARTA_PX)) / 2 : width() / 2;
  disegna_pillola_stato(p, size(), q(contenuto_->testo.testo),
                        colore_tinta(contenuto_->testo.tinta, true), centro,
                        contenuto_->zona_scarta);
}

void PillolaStato::mousePressEvent(QMouseEvent* evento) {
  if (evento->button() == Qt::LeftButton) {
    emit cliccata(evento->position().x() / scala());
  } else if (evento->button() == Qt::RightButton) {
    emit destro();
  }
}

}  // namespace vocara::gui
