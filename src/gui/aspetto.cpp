#include "gui/aspetto.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "core/file_atomico.h"
#include "core/testo_percorso.h"
#include "gui/logica/diagnostica.h"
#include "gui/scala.h"
#include "gui/tema.h"

namespace vocara::gui {

namespace sch = platform::schermo;

Aspetto::Aspetto(std::function<void()> ricostruisci) : ricostruisci_(std::move(ricostruisci)) {}

sch::DatiToolkit Aspetto::dati_toolkit(const QWidget* finestra) const {
  const QScreen* schermo =
      finestra && finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
  sch::DatiToolkit dati;
  if (!schermo) return dati;
  const double rapporto = schermo->devicePixelRatio() > 0 ? schermo->devicePixelRatio() : 1.0;
  dati.schermo = {static_cast<int>(schermo->geometry().width() * rapporto),
                  static_cast<int>(schermo->geometry().height() * rapporto)};
  dati.fattore_dpi = rapporto;
  const double pollice = schermo->physicalDotsPerInch();
  dati.pollice_px = std::isfinite(pollice) && pollice > 0 ? pollice : 0.0;
  return dati;
}

sch::Misura Aspetto::misura_schermo(const QWidget* finestra) const {
  return sch::metriche_schermo(dati_toolkit(finestra));
}

QRect Aspetto::area_lavoro(const QWidget* finestra) const {
  // Windows: the screen without the task bar, in the toolkit's units; elsewhere the primary
  // monitor.
  const platform::Rettangolo a = sch::area_lavoro(dati_toolkit(finestra));
  return QRect(QPoint(a.sinistra, a.alto), QPoint(a.destra - 1, a.basso - 1));
}

void Aspetto::imposta_moltiplicatore(double moltiplicatore) {
  if (std::abs(moltiplicatore - scala()) < 1e-9) return;
  imposta_scala(moltiplicatore);
  Tema::istanza().applica();  // the style sheet's sizes
  if (ricostruisci_) ricostruisci_();
}

void Aspetto::applica(QWidget* finestra) {
  if (!finestra) return;
  const sch::Misura misura = misura_schermo(finestra);
  const sch::Proporzioni a = sch::proporzioni_per(misura);
  imposta_moltiplicatore(a.moltiplicatore);
  dimensioni_ = a;
  finestra->setMinimumSize(dp(std::min(MINIMO_LARGHEZZA, a.larghezza)),
                           dp(std::min(MINIMO_ALTEZZA, a.altezza)));
  finestra->resize(dp(a.larghezza), dp(a.altezza));
  QTimer::singleShot(RIAPPLICA_DOPO_MS, finestra,
                     [this, w = QPointer<QWidget>(finestra)] { riapplica_geometry(w); });
  scrivi_diagnostica(
      portabile::percorso_da_utf8(QCoreApplication::applicationDirPath().toStdString()), misura,
      a.moltiplicatore, a.larghezza, a.altezza);
}

void Aspetto::riapplica_geometry(QWidget* finestra) {
  if (!finestra) return;
  const sch::Proporzioni a = dimensioni_.value_or(sch::Proporzioni{});
  if (!platform::WINDOWS) adatta_scaling_al_contenuto(finestra, dp(a.larghezza), dp(a.altezza));
  finestra->resize(dp(a.larghezza), dp(a.altezza));
}

bool Aspetto::adatta_scaling_al_contenuto(QWidget* finestra, int larghezza_px, int altezza_px) {
  if (!finestra) return false;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QSize richiesta = finestra->minimumSizeHint().expandedTo(finestra->sizeHint());
  if (richiesta.height() <= altezza_px && richiesta.width() <= larghezza_px) return false;
  const double fattore_a = richiesta.height() > 0 ? double(altezza_px) / richiesta.height() : 1.0;
  const double fattore_l = richiesta.width() > 0 ? double(larghezza_px) / richiesta.width() : 1.0;
  // Relative to the multiplier in use, so that a dense screen is not brought back to 1.0; at 1.0
  // this is the ratio itself, floored at 0.6.
  const double fattore = std::max(std::min(fattore_a, fattore_l), SCALA_MINIMA_CONTENUTO);
  imposta_moltiplicatore(scala() * fattore);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  return true;
}

void Aspetto::sorveglia_schermo(QWidget* finestra) {
  if (!segnali_) {
    segnali_.emplace();
    const auto cambiato = [this] { schermo_cambiato_ = true; };
    const auto segui = [this, cambiato](QScreen* s) {
      for (auto segnale : {&QScreen::geometryChanged, &QScreen::availableGeometryChanged})
        QObject::connect(s, segnale, &*segnali_, cambiato);
      QObject::connect(s, &QScreen::physicalDotsPerInchChanged, &*segnali_, cambiato);
      QObject::connect(s, &QScreen::logicalDotsPerInchChanged, &*segnali_, cambiato);
    };
    for (QScreen* s : QGuiApplication::screens()) segui(s);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QObject::connect(app, &QGuiApplication::screenAdded, &*segnali_,
                       [cambiato, segui](QScreen* s) {
                         segui(s);
                         cambiato();
                       });
      QObject::connect(app, &QGuiApplication::screenRemoved, &*segnali_, cambiato);
      QObject::connect(app, &QGuiApplication::primaryScreenChanged, &*segnali_, cambiato);
    }
    da_misura_.start();
  }
  // By the clock, not by ticks: the tick slows down while the program is idle.
  const int attesa = !schermo_attuale_   ? SCHERMO_OGNI_MS
                     : schermo_cambiato_ ? 0
                                         : SCHERMO_RIPOSO_MS;
  if (da_misura_.elapsed() < attesa) return;
  da_misura_.restart();
  schermo_cambiato_ = false;
  const sch::Misura misura = misura_schermo(finestra);
  if (!schermo_attuale_) {
    schermo_attuale_ = misura;
    return;
  }
  if (*schermo_attuale_ == misura) return;
  schermo_attuale_ = misura;
  applica(finestra);
}

void Aspetto::scrivi_diagnostica(const std::filesystem::path& cartella, const sch::Misura& misura,
                                 double moltiplicatore, int larghezza, int altezza) {
  try {
    file::scrivi_atomico(cartella / "diagnostica_ui.txt",
                         testo_diagnostica(misura, moltiplicatore, larghezza, altezza), 0644);
  } catch (...) {
    // A program folder without write permission: the diagnostics are simply not written.
  }
}

}  // namespace vocara::gui
