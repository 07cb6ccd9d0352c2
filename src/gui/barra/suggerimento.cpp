#include "gui/barra/suggerimento.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include "gui/flottanti.h"
#include "gui/logica/tasti.h"
#include "gui/scala.h"
#include "gui/testi.h"

namespace vocara::gui {

SuggerimentoHotkey::SuggerimentoHotkey(const std::string& combo) : QWidget(nullptr) {
  setObjectName(QStringLiteral("suggerimento_hotkey"));
  setWindowTitle(QStringLiteral("Vocara suggerimento"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(flag_flottante() | Qt::WindowTransparentForInput);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  disegno_.titolo = tq("detta_avvia");
  for (const std::string& t : tasti_combo(combo)) disegno_.tasti.push_back(q(t));
  misura_suggerimento(disegno_);
  resize(disegno_.dimensione);
  QPainterPath forma;
  forma.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(disegno_.dimensione)), dp(8), dp(8));
  setMask(QRegion(forma.toFillPolygon().toPolygon()));
}

void SuggerimentoHotkey::paintEvent(QPaintEvent*) {
  QPainter p(this);
  disegna_suggerimento(p, disegno_);
}

}  // namespace vocara::gui
