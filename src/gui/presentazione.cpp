#include "gui/presentazione.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace pres = logica::presentazione;
using pres::Colore;
using pres::Forma;
using pres::Rett;

namespace {

Coppia coppia(Colore c) {
  switch (c) {
    case Colore::carta: return SFONDO_CARTA;
    case Colore::video: return SFONDO_FINESTRA;
    case Colore::bordo: return BORDO_CARTA;
    case Colore::bordo_input: return BORDO_INPUT;
    case Colore::testo: return TESTO_CHIARO;
    case Colore::testo_grigio: return TESTO_GRIGIO;
    case Colore::ambra: return ACCENTO;
    case Colore::ambra_leggibile: return ACCENTO_SCURO;
    case Colore::ambra_tenue: return ACCENTO_TENUE;
    case Colore::rosso_rec: return ROSSO_REC_FINTO;
    case Colore::finestra_finta: return FINESTRA_FINTA;
    case Colore::tasto_finto: return TASTO_FINTO;
    case Colore::luce_rossa: return {"#e57373", "#e57373"};
    case Colore::luce_gialla: return {"#f5c26b", "#f5c26b"};
    case Colore::luce_verde: return {"#81c784", "#81c784"};
  }
  return TESTO_CHIARO;
}

// Font sizes go down to a whole pixel, never up: a text fitted to its box stays inside it.
QFont carattere(double px, bool grassetto) {
  QFont f(famiglie().ui);
  f.setPixelSize(std::max(1, static_cast<int>(std::floor(px + 1e-6))));
  f.setWeight(grassetto ? QFont::Bold : QFont::Normal);
  return f;
}

QString qs(std::string_view testo) {
  return q(testo);
}

QRectF a_qrect(const Rett& r) {
  return QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1));
}

std::int64_t orologio_di_sistema() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The interface's sizes of the pop-up's own texts (pixels at interface scale 1).
constexpr double DIM_TITOLO = 24;
constexpr double DIM_SOTTOTITOLO = 14;
constexpr double DIM_PROVA = 15;
constexpr double DIM_SALTA = 13;
constexpr double DIM_PUNTINI = 13;
constexpr double DIAMETRO_PUNTINO = 9;
constexpr double SALTA_MARGINE = 8;  // around the word, for the click

}  // namespace

// --- The canvas ---------------------------------------------------------------------------------

TelaPresentazione::TelaPresentazione(QWidget* genitore, const pres::TestiScene& testi,
                                     std::function<std::int64_t()> orologio_ms,
                                     std::function<void(int)> cambio)
    : QWidget(genitore),
      testi_(testi),
      orologio_ms_(std::move(orologio_ms)),
      cambio_(std::move(cambio)),
      origine_ms_(orologio_ms_()) {
  setObjectName(QStringLiteral("tela"));
  // It paints every pixel itself, and the pop-up takes the mouse over it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { aggiorna(); });
}

void TelaPresentazione::imposta_scala(double k) {
  k_ = k;
  setFixedSize(static_cast<int>(std::lround(px(pres::LARGHEZZA_BASE))),
               static_cast<int>(std::lround(px(pres::ALTEZZA_BASE))));
  forme_.clear();  // measured at the old scale
  aggiorna();
  update();
}

double TelaPresentazione::misura(std::string_view testo, double dimensione, bool grassetto) const {
  const QFontMetricsF fm(carattere(px(dimensione), grassetto));
  return fm.horizontalAdvance(qs(testo)) / px(1);
}

void TelaPresentazione::vai_a(int indice) {
  avvio_ = indice;
  origine_ms_ = orologio_ms_();
  aggiorna();
}

void TelaPresentazione::aggiorna() {
  const pres::Momento m = pres::momento(avvio_, orologio_ms_() - origine_ms_);
  std::vector<Forma> nuove = pres::scena(
      m, testi_, [this](std::string_view t, double d, bool g) { return misura(t, d, g); });
  if (const std::optional<Rett> zona = pres::zona_cambiata(forme_, nuove)) {
    const QRectF r(QPointF(px(zona->x0), px(zona->y0)), QPointF(px(zona->x1), px(zona->y1)));
    update(r.toAlignedRect());
  }
  const bool nuova_scena = m.scena != momento_.scena || forme_.empty();
  forme_ = std::move(nuove);
  momento_ = m;
  if (nuova_scena && cambio_) cambio_(m.scena);
  // One wake-up per change on screen: a still scene sleeps until the next one.
  timer_.start(pres::fino_al_prossimo_cambio(m, testi_));
}

void TelaPresentazione::paintEvent(QPaintEvent* evento) {
  QPainter p(this);
  p.setClipRegion(evento->region());
  p.fillRect(rect(), tinta(SFONDO_FINESTRA));
  const double spessore_1 = std::max(1.0, std::round(k_));
  for (const Forma& f : forme_) {
    // Corners on whole pixels: outlines stay one crisp pixel wide at any scale.
    const QRectF r(QPointF(std::round(px(f.r.x0)), std::round(px(f.r.y0))),
                   QPointF(std::round(px(f.r.x1)), std::round(px(f.r.y1))));
    const double spessore = std::max(1.0, std::round(f.spessore * k_));
    const QPen penna = f.bordo ? QPen(tinta(coppia(*f.bordo)), spessore) : QPen(Qt::NoPen);
    const QBrush pennello = f.pieno ? QBrush(tinta(coppia(*f.pieno))) : QBrush(Qt::NoBrush);
    switch (f.tipo) {
      case pres::Tipo::riquadro: {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(pennello);
        p.drawRect(r);
        if (f.bordo) {
          // The outline inside the rectangle, as the fill.
          p.setPen(Qt::NoPen);
          p.setBrush(tinta(coppia(*f.bordo)));
          QPainterPath cornice;
          cornice.addRect(r);
          cornice.addRect(r.adjusted(spessore, spessore, -spessore, -spessore));
          p.drawPath(cornice);
        }
        break;
      }
      case pres::Tipo::disco:
      case pres::Tipo::pillola: {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(penna);
        p.setBrush(pennello);
        const QRectF dentro =
            f.bordo ? r.adjusted(spessore / 2, spessore / 2, -spessore / 2, -spessore / 2) : r;
        const double raggio = dentro.height() / 2;
        if (f.tipo == pres::Tipo::disco) {
          p.drawEllipse(dentro);
        } else {
          p.drawRoundedRect(dentro, raggio, raggio);
        }
        break;
      }
      case pres::Tipo::linea: {
        p.setRenderHint(QPainter::Antialiasing, true);
        QPen tratto(tinta(coppia(f.pieno.value_or(Colore::testo))), spessore);
        tratto.setCapStyle(Qt::RoundCap);
        p.setPen(tratto);
        p.drawLine(QPointF(px(f.r.x0), px(f.r.y0)), QPointF(px(f.r.x1), px(f.r.y1)));
        break;
      }
      case pres::Tipo::scritta: {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(tinta(coppia(f.pieno.value_or(Colore::testo))));
        p.setFont(carattere(px(f.dimensione), f.grassetto));
        const Qt::Alignment orizzontale = f.allinea == pres::Allinea::centro   ? Qt::AlignHCenter
                                          : f.allinea == pres::Allinea::destra ? Qt::AlignRight
                                                                               : Qt::AlignLeft;
        const QRectF box(QPointF(px(f.r.x0), px(f.r.y0)), QPointF(px(f.r.x1), px(f.r.y1)));
        p.drawText(box, orizzontale | Qt::AlignVCenter | Qt::TextSingleLine, qs(f.testo));
        break;
      }
    }
  }
  // The canvas's frame.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(tinta(BORDO_CARTA));
  QPainterPath cornice;
  cornice.addRect(QRectF(rect()));
  cornice.addRect(QRectF(rect()).adjusted(spessore_1, spessore_1, -spessore_1, -spessore_1));
  p.drawPath(cornice);
}

// --- The pop-up ---------------------------------------------------------------------------------

Presentazione::Presentazione(std::string_view combo, const QRect& area, Collegamenti collegamenti)
    : QWidget(nullptr),
      collegamenti_(std::move(collegamenti)),
      area_(area),
      testi_(pres::testi_dal_catalogo(combo)) {
  setObjectName(QStringLiteral("presentazione"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Above the other windows, without a frame, but a window that takes the focus: the keyboard must
  // reach its choices.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Not drawn (no frame): it names the window in the window list, for screen readers and for the
  // desktop tests.
  setWindowTitle(tq("pres_titolo"));
  setAccessibleDescription(tq("pres_sotto"));
  setMouseTracking(true);
  if (!collegamenti_.orologio_ms) collegamenti_.orologio_ms = orologio_di_sistema;
  tela_ = new TelaPresentazione(this, testi_, collegamenti_.orologio_ms, [this](int scena) {
    // The dots follow the scene; a screen reader hears the scene's caption.
    update(riquadro_puntino(0).united(riquadro_puntino(pres::SCENE - 1)));
    tela_->setAccessibleName(qs(testi_.didascalie[static_cast<std::size_t>(scena)]));
  });
  titolo_ = new QLabel(tq("pres_titolo"), this);
  titolo_->setObjectName(QStringLiteral("titolo_presentazione"));
  titolo_->setAlignment(Qt::AlignCenter);
  sottotitolo_ = new QLabel(tq("pres_sotto"), this);
  sottotitolo_->setObjectName(QStringLiteral("sottotitolo_presentazione"));
  sottotitolo_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  sottotitolo_->setWordWrap(true);
  prova_ = new QPushButton(tq("pres_prova"), this);
  prova_->setObjectName(QStringLiteral("prova_presentazione"));
  salta_ = new QPushButton(tq("pres_salta"), this);
  salta_->setObjectName(QStringLiteral("salta_presentazione"));
  for (QPushButton* b : {prova_, salta_}) {
    b->setCursor(Qt::PointingHandCursor);
    // Tab reaches them; a click does not ask for the focus, which stays where the user writes.
    b->setFocusPolicy(Qt::TabFocus);
  }
  setTabOrder(prova_, salta_);
  connect(prova_, &QPushButton::clicked, this, [this] { chiudi_e(collegamenti_.prova); });
  connect(salta_, &QPushButton::clicked, this, [this] { chiudi_e(collegamenti_.salta); });
  connect(&Tema::istanza(), &Tema::cambiato, this, [this] {
    applica_stile();
    update();
    tela_->update();
  });
  disponi();
  finestra_ = collegamenti_.finestra;
  const bool attiva = finestra_ && finestra_->isActiveWindow();
  // Shown over another program, it must not be given the focus by the window manager, nor by a
  // click on it (Qt activates a clicked window that accepts the focus): Try it now pastes there.
  setAttribute(Qt::WA_ShowWithoutActivating, !attiva);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus, !attiva);
  if (finestra_) finestra_->installEventFilter(this);
  show();
  sopra_a_tutto(this);
  if (attiva) prendi_focus();
  vai_a(0);
}

void Presentazione::prendi_focus() {
  // On the window itself, not the widget: changing a shown widget's flags would hide it.
  if (windowHandle()) windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
  raise();
  activateWindow();
  if (!prova_->hasFocus() && !salta_->hasFocus()) prova_->setFocus(Qt::ActiveWindowFocusReason);
}

bool Presentazione::eventFilter(QObject* oggetto, QEvent* evento) {
  if (oggetto != finestra_) return false;
  // The window it presents was put away: nobody would see it, and a keyboard user could not get
  // past it to that window.
  if (evento->type() == QEvent::Hide) chiudi_e(collegamenti_.salta);
  // The user came to the window it presents: as a dialog of that window would, it takes the keys.
  if (evento->type() == QEvent::WindowActivate && !chiusa_) prendi_focus();
  return false;
}

void Presentazione::keyPressEvent(QKeyEvent* evento) {
  if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
    chiudi_e(collegamenti_.salta);
    return;
  }
  QWidget::keyPressEvent(evento);
}

void Presentazione::applica_stile() {
  // The button's radius follows the layout's scale, which the screen may reduce: written here in
  // pixels rather than in the sheet's design units.
  const auto c = [](Coppia coppia) { return tinta(coppia).name(); };
  const int raggio = static_cast<int>(std::lround(disposizione_.raggio_prova));
  setStyleSheet(QStringLiteral(R"(
QLabel#titolo_presentazione { color: %1; background: transparent; }
QLabel#sottotitolo_presentazione { color: %2; background: transparent; }
QPushButton#prova_presentazione {
  background: %3; color: #ffffff; border: 2px solid %3; border-radius: %6px; padding: 0;
}
QPushButton#prova_presentazione:hover { background: %4; border-color: %4; }
QPushButton#prova_presentazione:focus { border: 2px solid %1; }
QPushButton#salta_presentazione {
  background: transparent; color: %2; border: 2px solid transparent; border-radius: %7px;
  padding: 0;
}
QPushButton#salta_presentazione:hover { color: %1; }
QPushButton#salta_presentazione:focus { border: 2px solid %5; }
)")
                    .arg(c(TESTO_CHIARO), c(TESTO_GRIGIO), c(ACCENTO_PIENO), c(ACCENTO_PIENO_HOVER),
                         c(ACCENTO_SCURO))
                    .arg(raggio)
                    .arg(static_cast<int>(std::lround(8 * k_))));
}

void Presentazione::disponi() {
  // The texts under the canvas are measured at the scale they are laid out at, which shrinks
  // when the pop-up would not fit on the screen.
  const QString sotto = sottotitolo_->text();
  const auto misura = [this, &sotto](double k) {
    k_ = k;
    pres::AltezzeTesti a;
    a.puntini = QFontMetricsF(carattere(DIM_PUNTINI * k, false)).height();
    a.titolo = QFontMetricsF(carattere(DIM_TITOLO * k, true)).height();
    const QFontMetricsF fs(carattere(DIM_SOTTOTITOLO * k, false));
    a.sottotitolo = fs.boundingRect(QRectF(0, 0, pres::larghezza_sottotitolo(k), 1e6),
                                    Qt::AlignHCenter | Qt::TextWordWrap, sotto)
                        .height();
    a.salta = QFontMetricsF(carattere(DIM_SALTA * k, true)).height() + 2 * SALTA_MARGINE * k;
    disposizione_ = pres::disponi(k, a);
  };
  misura(scala());
  const logica::Area area{area_.x(), area_.y(), area_.width(), area_.height()};
  const double r = pres::riduzione(area, disposizione_.larghezza, disposizione_.altezza);
  if (r < 1) misura(scala() * r);
  const int larghezza = static_cast<int>(disposizione_.larghezza);
  const int altezza = static_cast<int>(disposizione_.altezza);
  setFixedSize(larghezza, altezza);
  const logica::Punto dove = pres::posizione(area, larghezza, altezza);
  move(dove.x, dove.y);
  tela_->move(static_cast<int>(disposizione_.tela.x0), static_cast<int>(disposizione_.tela.y0));
  tela_->imposta_scala(k_);

  // The title stays on one line: a longer translation gets a smaller size, never a cut.
  const auto larghezza_testo = [](std::string_view s, double d, bool g) {
    return QFontMetricsF(carattere(d, g)).horizontalAdvance(qs(s));
  };
  const Rett& t = disposizione_.titolo;
  titolo_->setFont(carattere(pres::adatta(titolo_->text().toStdString(), DIM_TITOLO * k_, true,
                                          t.larghezza(), larghezza_testo),
                             true));
  titolo_->setGeometry(a_qrect(t).toAlignedRect());
  sottotitolo_->setFont(carattere(DIM_SOTTOTITOLO * k_, false));
  sottotitolo_->setGeometry(a_qrect(disposizione_.sottotitolo).toAlignedRect());
  const QRectF bottone = a_qrect(disposizione_.prova);
  prova_->setFont(
      carattere(pres::adatta(prova_->text().toStdString(), DIM_PROVA * k_, true,
                             bottone.width() - 2 * disposizione_.raggio_prova, larghezza_testo),
                true));
  prova_->setGeometry(riquadro_prova());
  salta_->setFont(carattere(DIM_SALTA * k_, true));
  salta_->setGeometry(riquadro_salta());
  applica_stile();
  update();
}

void Presentazione::vai_a(int indice) {
  tela_->vai_a(indice);
  update();
}

int Presentazione::scena() const {
  return tela_->momento().scena;
}

QRect Presentazione::riquadro_prova() const {
  return a_qrect(disposizione_.prova).toAlignedRect();
}

QRect Presentazione::riquadro_salta() const {
  // The word and a margin around it: the rest of the row is not a button.
  const QFontMetricsF fm(carattere(DIM_SALTA * k_, true));
  const double mezza = fm.horizontalAdvance(salta_->text()) / 2 + SALTA_MARGINE * k_;
  const Rett& s = disposizione_.salta;
  const double centro = (s.x0 + s.x1) / 2;
  return QRectF(QPointF(centro - mezza, s.y0), QPointF(centro + mezza, s.y1)).toAlignedRect();
}

QRect Presentazione::riquadro_puntino(int indice) const {
  return a_qrect(disposizione_.puntini[std::clamp(indice, 0, pres::SCENE - 1)]).toAlignedRect();
}

int Presentazione::puntino(QPoint punto) const {
  for (int i = 0; i < pres::SCENE; ++i) {
    if (riquadro_puntino(i).contains(punto)) return i;
  }
  return -1;
}

void Presentazione::mousePressEvent(QMouseEvent* evento) {
  premuto_ = evento->button() == Qt::LeftButton ? puntino(evento->position().toPoint()) : -1;
}

void Presentazione::mouseReleaseEvent(QMouseEvent* evento) {
  // A click is a press and a release on the same dot, as on a button.
  const int p = puntino(evento->position().toPoint());
  const bool cliccato = evento->button() == Qt::LeftButton && p >= 0 && p == premuto_;
  premuto_ = -1;
  if (cliccato) vai_a(p);
}

void Presentazione::mouseMoveEvent(QMouseEvent* evento) {
  setCursor(puntino(evento->position().toPoint()) < 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void Presentazione::chiudi_e(const std::function<void()>& azione) {
  // Once: the main window hiding while a button closes it must not run a second action.
  if (chiusa_) return;
  chiusa_ = true;
  if (finestra_) finestra_->removeEventFilter(this);
  // The pop-up goes first, with its timer; then the action, which may outlive it.
  const std::function<void()> dopo = azione;
  close();
  if (dopo) dopo();
}

void Presentazione::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), tinta(SFONDO_CARTA));
  // A hairline edge: on a white window behind it the white card would have no outline.
  p.setPen(QPen(tinta(BORDO_CARTA), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < pres::SCENE; ++i) {
    const QRectF slot = a_qrect(disposizione_.puntini[i]);
    const double d = DIAMETRO_PUNTINO * k_;
    p.setBrush(tinta(i == scena() ? ACCENTO : BORDO_INPUT));
    p.drawEllipse(QRectF(slot.center() - QPointF(d / 2, d / 2), QSizeF(d, d)));
  }
}

}  // namespace vocara::gui
