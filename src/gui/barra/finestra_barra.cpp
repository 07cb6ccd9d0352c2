#include "gui/barra/finestra_barra.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/barra/zona_lavoro.h"
#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/logica/accessibilita.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

constexpr int RAGGIO_CORNICE = 19;
constexpr int ALETTA_LARGA_PX = 30;
constexpr int FRECCIA_ALTA_PX = 12;
constexpr int CHIP_ALTO_PX = 14;
constexpr int LATO_ICONA_CURSORI = 12;

QPushButton* bottone(const char* nome, const QString& testo, QFont font, QWidget* genitore) {
  auto* b = new QPushButton(testo, genitore);
  b->setObjectName(QLatin1String(nome));
  b->setFocusPolicy(Qt::NoFocus);
  b->setCursor(Qt::PointingHandCursor);
  b->setFont(font);
  return b;
}

}  // namespace

TastoRec::TastoRec(const FacceTasto& facce, QWidget* genitore)
    : QAbstractButton(genitore), facce_(facce) {
  setObjectName(QStringLiteral("tasto_rec"));
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  setAccessibleName(tq("detta_avvia"));
  connect(this, &QAbstractButton::clicked, this, &TastoRec::cliccato);
}

QSize TastoRec::sizeHint() const {
  return QSize(dp(LATO_TASTO_LOGO_PX), dp(LATO_TASTO_LOGO_PX));
}

void TastoRec::imposta_faccia(Faccia faccia) {
  if (faccia == faccia_) return;
  faccia_ = faccia;
  const bool registra = faccia == Faccia::rec || faccia == Faccia::rec_hover;
  const QString nome = tq(registra ? "detta_stop" : "detta_avvia");
  if (accessibleName() != nome) setAccessibleName(nome);
  update();
}

void TastoRec::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!facce_.vuote()) {
    p.drawPixmap(rect(), facce_.faccia(faccia_, Tema::istanza().scuro()));
    return;
  }
  // No logo to draw the faces from: a symbol on a disc of the state's colour.
  QColor fondo = tinta(ACCENTO);
  QColor inchiostro = Qt::white;
  QString simbolo = QStringLiteral("🎤");
  if (faccia_ == Faccia::rec || faccia_ == Faccia::rec_hover) {
    fondo = tinta(ROSSO_TASTO);
    simbolo = QStringLiteral("■");
  } else if (faccia_ == Faccia::lavoro) {
    fondo = tinta(SFONDO_CAMPO);
    inchiostro = tinta(TESTO_CHIARO);
    simbolo = QStringLiteral("…");
  } else if (faccia_ == Faccia::spento) {
    fondo = tinta(GRIGIO_SPENTO);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fondo);
  p.drawEllipse(rect());
  p.setPen(inchiostro);
  p.setFont(font_ruolo(Ruolo::ui, 13, QFont::Bold));
  p.drawText(rect(), Qt::AlignCenter, simbolo);
}

void TastoRec::mousePressEvent(QMouseEvent* evento) {
  if (evento->button() == Qt::LeftButton) emit premuto();
  QAbstractButton::mousePressEvent(evento);
}

FinestraBarra::FinestraBarra(FacceTasto facce) : QWidget(nullptr), facce_(std::move(facce)) {
  setObjectName(QStringLiteral("barra_flottante"));
  // Never shown (no frame, no task bar entry), but it tells the window apart from the main one for
  // whoever lists the windows by title.
  setWindowTitle(QStringLiteral("Vocara barra"));
  setWindowFlags(flag_flottante());
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);

  presa_ = new QLabel(QStringLiteral("⠿"), this);
  presa_->setObjectName(QStringLiteral("presa_barra"));
  presa_->setFont(font_ruolo(Ruolo::ui, 13));
  presa_->setAlignment(Qt::AlignCenter);
  presa_->setCursor(Qt::SizeAllCursor);

  tasto_ = new TastoRec(facce_, this);
  connect(tasto_, &TastoRec::premuto, this, &FinestraBarra::premuto_tasto);
  connect(tasto_, &TastoRec::cliccato, this, &FinestraBarra::cliccato_tasto);

  etichetta_ = new QLabel(this);
  etichetta_->setObjectName(QStringLiteral("etichetta_stato"));
  etichetta_->setFont(font_ruolo(Ruolo::ui, 12, QFont::Bold));
  etichetta_->setCursor(Qt::PointingHandCursor);

  annulla_ =
      bottone("annulla_barra", QStringLiteral("✕"), font_ruolo(Ruolo::ui, 12, QFont::Bold), this);
  annulla_->setFixedSize(dp(30), dp(26));
  annulla_->setAccessibleName(tq("barra_annulla_rec"));
  connect(annulla_, &QPushButton::clicked, this, &FinestraBarra::cliccato_annulla);

  colonne_ = {crea_colonna(Scelta::dett, "lingua_dett"), crea_colonna(Scelta::uscita, "scrivi_in"),
              crea_colonna(Scelta::modalita, "elaborazione"), crea_colonna(Scelta::stile, "stile")};
  chip(Scelta::dett)->setText(QString::fromLatin1(BREVE_DETT_AUTO));
  chip(Scelta::uscita)->setText(tq("breve_uscita_orig"));
  chip(Scelta::modalita)->setText(QStringLiteral("✓"));
  chip(Scelta::stile)->setText(QStringLiteral("N"));

  dizionario_ = bottone("dizionario_barra", tq("dizionario"), font_ruolo(Ruolo::ui, 10), this);
  dizionario_->setFixedSize(
      std::max(dp(70), dizionario_->fontMetrics().horizontalAdvance(dizionario_->text()) + dp(18)),
      dp(26));
  connect(dizionario_, &QPushButton::clicked, this, &FinestraBarra::cliccato_dizionario);

  aletta_ = bottone("aletta_barra", QString(), font_ruolo(Ruolo::ui, 9), this);
  aletta_->setAccessibleName(tq("barra_comandi"));
  aletta_->setCheckable(true);
  aletta_->setFixedSize(dp(ALETTA_LARGA_PX), dp(FRECCIA_ALTA_PX));
  cursori_chiaro_ = icona_cursori(QColor(TESTO_GRIGIO.chiaro), dp(LATO_ICONA_CURSORI));
  cursori_scuro_ = icona_cursori(QColor(TESTO_GRIGIO.scuro), dp(LATO_ICONA_CURSORI));
  const auto icona_tema = [this] {
    const QPixmap& icona = Tema::istanza().scuro() ? cursori_scuro_ : cursori_chiaro_;
    if (icona.isNull()) {
      aletta_->setText(QStringLiteral("≡"));
    } else {
      aletta_->setIcon(QIcon(icona));
      aletta_->setIconSize(icona.size());
    }
  };
  icona_tema();
  // Toggled, not clicked: a screen reader's action on a checkable button toggles it without a
  // click, and must open the commands as a click does.
  connect(aletta_, &QPushButton::toggled, this, &FinestraBarra::cliccata_aletta);

  chip_uscita_ = bottone("chip_uscita_barra", tq("breve_uscita_orig"),
                         font_ruolo(Ruolo::ui, 9, QFont::Bold), this);
  chip_uscita_->setFixedSize(dp(ALETTA_LARGA_PX), dp(CHIP_ALTO_PX));
  connect(chip_uscita_, &QPushButton::clicked, this,
          [this] { emit cliccato_chip(Scelta::uscita, true); });

  connect(&Tema::istanza(), &Tema::cambiato, this, [this, icona_tema] {
    icona_tema();
    colora_etichetta();
    update();
  });

  ascolta(this);
  for (QWidget* w : findChildren<QWidget*>()) ascolta(w);
  // Each layout shows its own pieces.
  for (std::size_t i = 0; i < NUMERO_ELEMENTI; ++i) pezzo(static_cast<Elemento>(i))->hide();
}

QWidget* FinestraBarra::crea_colonna(Scelta scelta, const char* didascalia) {
  auto* c = new QWidget(this);
  c->setObjectName(QStringLiteral("colonna_barra"));
  auto* l = new QVBoxLayout(c);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(dp(1));
  auto* testo = new QLabel(tq(didascalia), c);
  testo->setObjectName(QStringLiteral("didascalia_barra"));
  testo->setFont(font_ruolo(Ruolo::ui, 9));
  testo->setAlignment(Qt::AlignHCenter);
  l->addWidget(testo, 0, Qt::AlignHCenter);
  auto* b = bottone("chip_barra", QString(),
                    font_ruolo(Ruolo::ui, scelta == Scelta::modalita ? 12 : 11, QFont::Bold), c);
  b->setFixedSize(dp(44), dp(26));
  l->addWidget(b, 0, Qt::AlignHCenter);
  chip_[static_cast<std::size_t>(scelta)] = b;
  connect(b, &QPushButton::clicked, this, [this, scelta] { emit cliccato_chip(scelta, false); });
  return c;
}

void FinestraBarra::ascolta(QWidget* w) {
  w->installEventFilter(this);
  w->setFocusPolicy(Qt::NoFocus);
}

QWidget* FinestraBarra::pezzo(Elemento e) const {
  switch (e) {
    case Elemento::presa: return presa_;
    case Elemento::tasto: return tasto_;
    case Elemento::etichetta: return etichetta_;
    case Elemento::annulla: return annulla_;
    case Elemento::col_dett: return colonne_[0];
    case Elemento::col_uscita: return colonne_[1];
    case Elemento::col_modalita: return colonne_[2];
    case Elemento::col_stile: return colonne_[3];
    case Elemento::dizionario: return dizionario_;
    case Elemento::aletta: return aletta_;
    case Elemento::chip_uscita: break;
  }
  return chip_uscita_;
}

MisureBarra FinestraBarra::misure() const {
  MisureBarra m;
  m.scala = scala();
  m[Elemento::presa] = {dp(16), presa_->sizeHint().height()};
  for (std::size_t i = 0; i < NUMERO_ELEMENTI; ++i) {
    const auto e = static_cast<Elemento>(i);
    if (e == Elemento::presa) continue;
    const QWidget* w = pezzo(e);
    // Fixed pieces have their design size; the label and the columns follow their texts.
    const QSize s = w->minimumSize() == w->maximumSize() ? w->minimumSize() : w->sizeHint();
    m[e] = {s.width(), s.height()};
  }
  return m;
}

void FinestraBarra::applica(const DisposizioneBarra& d) {
  for (std::size_t i = 0; i < NUMERO_ELEMENTI; ++i) {
    const auto e = static_cast<Elemento>(i);
    QWidget* w = pezzo(e);
    if (const Rettangolo* r = d.dove(e)) {
      w->setGeometry(a_qrect(*r));
      w->show();
    } else {
      w->hide();
    }
  }
  if (size() != QSize(d.larghezza, d.altezza)) {
    resize(d.larghezza, d.altezza);
    // Round corners without a compositor: the window's shape is the frame itself.
    QPainterPath forma;
    forma.addRoundedRect(QRectF(0, 0, d.larghezza, d.altezza), dp(RAGGIO_CORNICE),
                         dp(RAGGIO_CORNICE));
    setMask(QRegion(forma.toFillPolygon().toPolygon()));
  }
}

Rettangolo FinestraBarra::cornice() const {
  return rettangolo(x(), y(), width(), height());
}

std::optional<Rettangolo> FinestraBarra::a_video(Elemento e) const {
  const QWidget* w = pezzo(e);
  if (!isVisible() || !w->isVisible()) return std::nullopt;
  // From the window's own position, which a move sets at once, rather than from the window
  // system's answer, which may still hold the previous one.
  const QPoint o = pos() + w->mapTo(this, QPoint(0, 0));
  return rettangolo(o.x(), o.y(), w->width(), w->height());
}

void FinestraBarra::imposta_etichetta(const QString& testo, Tinta t) {
  etichetta_->setText(testo);
  etichetta_->setAccessibleName(QString::fromStdString(senza_decorazioni(testo.toStdString())));
  etichetta_->adjustSize();
  tinta_etichetta_ = t;
  colora_etichetta();
}

void FinestraBarra::colora_etichetta() {
  const QString foglio = QStringLiteral("color: %1;")
                             .arg(colore_tinta(tinta_etichetta_, Tema::istanza().scuro()).name());
  if (etichetta_->styleSheet() != foglio) etichetta_->setStyleSheet(foglio);
}

void FinestraBarra::imposta_chip(Scelta scelta, const QString& testo, const QString& nome,
                                 bool attivo) {
  QPushButton* b = chip(scelta);
  b->setText(testo);
  b->setAccessibleName(nome);
  b->setEnabled(attivo);
  const bool accento = scelta == Scelta::uscita;
  if (b->property("accento").toBool() != accento) {
    b->setProperty("accento", accento);
    ristila(b);
  }
}

void FinestraBarra::imposta_chip_uscita(const QString& testo, const QString& nome) {
  chip_uscita_->setText(testo);
  chip_uscita_->setAccessibleName(nome);
}

void FinestraBarra::imposta_nome_annulla(const QString& nome) {
  annulla_->setAccessibleName(nome);
}

void FinestraBarra::segna_comandi(bool aperti) {
  // The bar telling the tab what it did, not a user asking for it.
  const QSignalBlocker muto(aletta_);
  aletta_->setChecked(aperti);
}

bool FinestraBarra::eventFilter(QObject* oggetto, QEvent* evento) {
  const auto tipo = evento->type();
  if (tipo != QEvent::MouseButtonPress && tipo != QEvent::MouseMove &&
      tipo != QEvent::MouseButtonRelease && tipo != QEvent::MouseButtonDblClick) {
    return false;
  }
  auto* mouse = static_cast<QMouseEvent*>(evento);
  const QPoint globale = mouse->globalPosition().toPoint();
  if (tipo != QEvent::MouseMove && mouse->button() == Qt::RightButton) {
    // A right click anywhere on the bar opens its menu and goes no further.
    if (tipo == QEvent::MouseButtonPress) emit destro(globale, oggetto == etichetta_);
    return true;
  }
  if (oggetto == presa_) {
    if (tipo == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      emit presa_premuta(globale);
    } else if (tipo == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
      emit presa_trascinata(globale);
    } else if (tipo == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      emit presa_lasciata();
    }
    return true;
  }
  if (oggetto == etichetta_ && tipo == QEvent::MouseButtonRelease &&
      mouse->button() == Qt::LeftButton &&
      etichetta_->rect().contains(mouse->position().toPoint())) {
    emit cliccata_etichetta();
    return true;
  }
  return false;
}

void FinestraBarra::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), tinta(SFONDO_CARTA));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(tinta(BORDO_CARTA), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), dp(RAGGIO_CORNICE) - 0.5,
                    dp(RAGGIO_CORNICE) - 0.5);
}

}  // namespace vocara::gui
