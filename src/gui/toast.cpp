#include "gui/toast.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "gui/annunci.h"
#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/logica/accessibilita.h"
#include "gui/scala.h"
#include "gui/tema.h"

namespace vocara::gui {

namespace {

QFont font_toast() {
  return font_ruolo(Ruolo::ui, 11, QFont::Bold);
}

QRect geometria_schermo() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry() : QRect(0, 0, 1280, 800);
}

}  // namespace

Toast::Toast(const QString& testo)
    : QWidget(nullptr), testo_(testo), errore_(testo.startsWith(QStringLiteral("⚠"))) {
  setObjectName(QStringLiteral("toast"));
  // The title is not drawn (no frame); it names the window for the window list and for tests.
  setWindowTitle(testo);
  // A screen reader says it as it shows (a notification), without the warning sign.
  installa_ruoli_accessibili();
  setAccessibleName(QString::fromStdString(senza_decorazioni(testo.toStdString())));
  setAttribute(Qt::WA_DeleteOnClose);
  // Toasts take no clicks: a click goes through to whatever is below.
  setWindowFlags(flag_flottante() | Qt::WindowTransparentForInput);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFont(font_toast());
  disponi();
  connect(&Tema::istanza(), &Tema::cambiato, this, qOverload<>(&QWidget::update));
}

void Toast::disponi() {
  const QFontMetrics fm(font_toast());
  const QRect schermo = geometria_schermo();
  // One line when it fits; otherwise wrapped at the screen width less 160 px.
  const int a_capo = std::min(fm.horizontalAdvance(testo_) + 1, schermo.width() - dp(160));
  const QRect scatola = fm.boundingRect(QRect(0, 0, std::max(a_capo, 1), 100000),
                                        Qt::AlignHCenter | Qt::TextWordWrap, testo_);
  const int larghezza = scatola.width() + dp(56);
  const int altezza = std::max(scatola.height() + dp(26), dp(54));
  resize(larghezza, altezza);
  riquadro_testo_ = QRect((larghezza - scatola.width()) / 2, (altezza - scatola.height()) / 2,
                          scatola.width(), scatola.height());
  // Round corners without a compositor: the window's shape is the pill itself.
  QPainterPath forma;
  forma.addRoundedRect(QRectF(0, 0, larghezza, altezza), dp(16), dp(16));
  setMask(QRegion(forma.toFillPolygon().toPolygon()));
  move(schermo.x() + (schermo.width() - larghezza) / 2,
       schermo.y() + schermo.height() - dp(136) - altezza);
}

void Toast::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fondo = errore_ ? PILLOLA_ERRORE : tinta(SFONDO_CARTA);
  const QColor inchiostro = errore_ ? tinta(ROSSO_REC) : tinta(TESTO_CHIARO);
  p.fillRect(rect(), fondo);  // the mask cuts the corners; fill them too so no edge shows through
  pillola(p, width(), height(), dp(16), fondo);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(inchiostro);
  p.setFont(font());
  p.drawText(riquadro_testo_, Qt::AlignHCenter | Qt::TextWordWrap, testo_);
}

Toast* mostra_toast(const QString& testo, Flottanti& flottanti) {
  auto* t = new Toast(testo);
  flottanti.registra(t);
  t->show();
  sopra_a_tutto(t);
  QTimer::singleShot(t->durata_ms(), t, &QWidget::close);
  return t;
}

}  // namespace vocara::gui
