#include "gui/popup_aggiornamento.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/logica/popup_aggiornamento.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

constexpr int MARGINE_X = 18;
constexpr int MARGINE_Y = 12;
constexpr int SPAZIO = 14;
constexpr int LARGHEZZA_BOTTONE = 170;
constexpr int ALTEZZA_BOTTONE = 30;
constexpr int RAGGIO_BOTTONE = 15;
constexpr int RAGGIO = 14;
constexpr int DIMENSIONE_TESTO = 12;

QFont font_popup() {
  return font_ruolo(Ruolo::ui, DIMENSIONE_TESTO, QFont::Bold);
}

QString testo(const char* chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}

}  // namespace

PopupAggiornamento::PopupAggiornamento(std::function<void()> al_click)
    : QWidget(nullptr), testo_(testo("agg_pronta")) {
  setObjectName(QStringLiteral("popup_aggiornamento"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(flag_flottante());
  // The title is not drawn (no frame); it names the window for the window list and for tests.
  setWindowTitle(testo_);
  setFont(font_popup());

  bottone_ = new QPushButton(testo("agg_riavvia"), this);
  bottone_->setObjectName(QStringLiteral("riavvia"));
  bottone_->setFocusPolicy(Qt::NoFocus);
  bottone_->setCursor(Qt::PointingHandCursor);
  bottone_->setFont(font_popup());
  bottone_->setFixedSize(dp(LARGHEZZA_BOTTONE), dp(ALTEZZA_BOTTONE));
  bottone_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: #ffffff; border: none; "
                     "border-radius: %3px; padding: 0 %4px; }"
                     "QPushButton:hover { background: %2; }")
          .arg(QLatin1String(ACCENTO_PIENO.chiaro), QLatin1String(ACCENTO_PIENO_HOVER.chiaro))
          .arg(dp(RAGGIO_BOTTONE))
          .arg(dp(6)));
  QObject::connect(bottone_, &QPushButton::clicked, this, [al_click = std::move(al_click)] {
    if (al_click) al_click();
  });

  const QFontMetrics fm(font_popup());
  const int larghezza_testo = fm.horizontalAdvance(testo_) + 1;
  const int larghezza =
      dp(MARGINE_X) + larghezza_testo + dp(SPAZIO) + bottone_->width() + dp(MARGINE_X);
  const int altezza = std::max(bottone_->height(), fm.height()) + 2 * dp(MARGINE_Y);
  resize(larghezza, altezza);
  riquadro_testo_ = QRect(dp(MARGINE_X), 0, larghezza_testo, altezza);
  bottone_->move(larghezza - dp(MARGINE_X) - bottone_->width(), (altezza - bottone_->height()) / 2);
  // Round corners without a compositor: the window's shape is the panel itself.
  QPainterPath forma;
  forma.addRoundedRect(QRectF(0, 0, larghezza, altezza), dp(RAGGIO), dp(RAGGIO));
  setMask(QRegion(forma.toFillPolygon().toPolygon()));
  connect(&Tema::istanza(), &Tema::cambiato, this, qOverload<>(&QWidget::update));
}

void PopupAggiornamento::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), tinta(SFONDO_CARTA));
  // A hairline edge: on a white window behind it the white panel would have no outline.
  p.setPen(QPen(tinta(BORDO_CARTA), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), dp(RAGGIO), dp(RAGGIO));
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(tinta(TESTO_CHIARO));
  p.setFont(font());
  p.drawText(riquadro_testo_, Qt::AlignLeft | Qt::AlignVCenter, testo_);
}

OffertaAggiornamento::OffertaAggiornamento(Flottanti& flottanti, Collegamenti collegamenti)
    : flottanti_(flottanti), collegamenti_(std::move(collegamenti)) {}

void OffertaAggiornamento::segna_pronto(SetupPronto setup) {
  std::scoped_lock l(blocco_);
  setup_ = std::move(setup);
}

void OffertaAggiornamento::mostra() {
  if (popup_) popup_->close();
  auto* popup = new PopupAggiornamento([this] { installa(); });
  popup_ = popup;
  const QScreen* s = QGuiApplication::primaryScreen();
  const QRect schermo = s ? s->geometry() : QRect(0, 0, 1280, 800);
  const auto [x, y] = logica::posizione_popup_aggiornamento(
      {schermo.x(), schermo.y(), schermo.width(), schermo.height()}, popup->width(),
      dp(logica::DISTANZA_POPUP_AGGIORNAMENTO_DAL_FONDO));
  popup->move(x, y);
  flottanti_.registra(popup);
  popup->show();
  sopra_a_tutto(popup);
  // Its lifetime is a timer of its own, so that it dies with the pop-up.
  auto* vita = new QTimer(popup);
  vita->setObjectName(QStringLiteral("vita"));
  vita->setSingleShot(true);
  vita->setInterval(logica::DURATA_POPUP_AGGIORNAMENTO_MS);
  QObject::connect(vita, &QTimer::timeout, popup, &QWidget::close);
  vita->start();
}

void OffertaAggiornamento::installa() {
  std::optional<SetupPronto> setup;
  {
    std::scoped_lock l(blocco_);
    setup = setup_;
  }
  // The click is answered: the pop-up goes, and a failure speaks through a toast.
  if (popup_) popup_->close();
  if (!setup) return;
  const auto log = [this](std::string riga) {
    if (collegamenti_.log) collegamenti_.log(std::move(riga));
  };
  try {
    if (!collegamenti_.installa) throw std::runtime_error("installazione non collegata");
    log("[AGGIORNAMENTO] Installazione di " + setup->percorso.string());
    collegamenti_.installa(*setup);
  } catch (const std::exception& e) {
    if (collegamenti_.registra_errore) collegamenti_.registra_errore("aggiornamento", e);
    log(std::string("[AGGIORNAMENTO] Installazione non avviata: ") + e.what());
    if (collegamenti_.toast) collegamenti_.toast(traduzioni::t("agg_errore"));
  }
}

}  // namespace vocara::gui
