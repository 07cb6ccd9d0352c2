#include "gui/barra/zona_lavoro.h"

#include <QGuiApplication>
#include <QScreen>

namespace vocara::gui {

Rettangolo da_qrect(const QRect& r) {
  return rettangolo(r.x(), r.y(), r.width(), r.height());
}

QRect a_qrect(const Rettangolo& r) {
  return QRect(r.sinistra, r.alto, larghezza(r), altezza(r));
}

ZonaLavoro::ZonaLavoro(std::function<QRect()> misura, QObject* genitore)
    : QObject(genitore), misura_(std::move(misura)) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  for (QScreen* s : QGuiApplication::screens()) segui(s);
  connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    segui(s);
    invalida();
  });
  connect(app, &QGuiApplication::screenRemoved, this, &ZonaLavoro::invalida);
  connect(app, &QGuiApplication::primaryScreenChanged, this, &ZonaLavoro::invalida);
}

void ZonaLavoro::segui(QScreen* schermo) {
  connect(schermo, &QScreen::geometryChanged, this, &ZonaLavoro::invalida);
  connect(schermo, &QScreen::availableGeometryChanged, this, &ZonaLavoro::invalida);
}

void ZonaLavoro::invalida() {
  area_.reset();
  emit cambiata();
}

Rettangolo ZonaLavoro::area() {
  if (!area_) {
    QRect r = misura_ ? misura_() : QRect();
    if (!r.isValid()) r = QRect(0, 0, 1280, 800);
    area_ = da_qrect(r);
  }
  return *area_;
}

Rettangolo ZonaLavoro::schermo() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return da_qrect(s ? s->geometry() : QRect(0, 0, 1280, 800));
}

}  // namespace vocara::gui
