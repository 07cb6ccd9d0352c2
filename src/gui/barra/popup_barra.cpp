#include "gui/barra/popup_barra.h"

#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/logica/accessibilita.h"
#include "gui/scala.h"
#include "gui/testi.h"

namespace vocara::gui {

namespace {

constexpr int RAGGIO_POPUP = 10;

QFrame* linea(QWidget* genitore) {
  auto* l = new QFrame(genitore);
  l->setProperty("ruolo", "linea_popup");
  l->setFixedHeight(1);
  return l;
}

}  // namespace

MenuPopup::MenuPopup(const std::vector<VocePopup>& voci, const QString& titolo,
                     int righe_per_colonna)
    : QWidget(nullptr) {
  setObjectName(QStringLiteral("menu_popup"));
  setWindowTitle(QStringLiteral("Vocara menu"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(flag_flottante());
  setAttribute(Qt::WA_ShowWithoutActivating);
  righe_.assign(voci.size(), nullptr);
  copie_.assign(voci.size(), nullptr);

  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(1, dp(4), 1, dp(4));
  colonna->setSpacing(0);
  if (!titolo.isEmpty()) {
    // Without a caption a list of languages would not say which language it sets.
    auto* t = new QLabel(titolo, this);
    t->setProperty("ruolo", "titolo_popup");
    t->setFont(font_ruolo(Ruolo::ui, 10, QFont::Bold));
    t->setContentsMargins(dp(12), dp(4), dp(12), dp(2));
    colonna->addWidget(t);
    auto* sotto = new QHBoxLayout;
    sotto->setContentsMargins(dp(8), 0, dp(8), dp(4));
    sotto->addWidget(linea(this));
    colonna->addLayout(sotto);
  }
  auto* griglia = new QGridLayout;
  griglia->setContentsMargins(dp(4), 0, dp(4), 0);
  griglia->setHorizontalSpacing(dp(4));
  griglia->setVerticalSpacing(0);
  colonna->addLayout(griglia);

  const int per_colonna = std::max(1, righe_per_colonna);
  for (std::size_t i = 0; i < voci.size(); ++i) {
    const VocePopup& v = voci[i];
    const int r = static_cast<int>(i) % per_colonna;
    const int c = static_cast<int>(i) / per_colonna;
    if (v.separatore) {
      auto* contenitore = new QWidget(this);
      auto* l = new QHBoxLayout(contenitore);
      l->setContentsMargins(dp(10), dp(4), dp(10), dp(4));
      l->addWidget(linea(contenitore));
      griglia->addWidget(contenitore, r, c);
      continue;
    }
    if (v.spenta) {
      auto* e = new QLabel(q(v.testo), this);
      e->setProperty("ruolo", "voce_spenta");
      e->setFont(font_ruolo(Ruolo::ui, 11));
      e->setContentsMargins(dp(10), dp(2), dp(10), dp(2));
      e->installEventFilter(this);
      griglia->addWidget(e, r, c);
      continue;
    }
    const QString testo = q(v.testo) + (v.sotto ? QStringLiteral("     ▸") : QString());
    auto* b = new QPushButton(testo, this);
    b->setProperty("ruolo", "voce_popup");
    b->setFont(font_ruolo(Ruolo::ui, 11));
    b->setFixedHeight(dp(26));
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(this);
    b->setAccessibleName(q(v.nome.empty() ? senza_decorazioni(v.testo) : v.nome));
    if (v.segnata) {
      b->setCheckable(true);
      b->setChecked(*v.segnata);
    }
    righe_[i] = b;
    connect(b, &QPushButton::clicked, this, [this, i] { emit scelta(i); });
    if (!v.copia) {
      griglia->addWidget(b, r, c);
      continue;
    }
    auto* riga = new QWidget(this);
    auto* l = new QHBoxLayout(riga);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(dp(2));
    b->setParent(riga);
    l->addWidget(b, 1);
    auto* copia = new QPushButton(QStringLiteral("⧉"), riga);
    copia->setProperty("ruolo", "copia_popup");
    copia->setFont(font_ruolo(Ruolo::ui, 12));
    copia->setFixedSize(dp(30), dp(26));
    copia->setFocusPolicy(Qt::NoFocus);
    copia->setCursor(Qt::PointingHandCursor);
    copia->installEventFilter(this);
    copia->setAccessibleName(q(senza_decorazioni(traduzioni::t("copia") + ": " + v.testo)));
    copie_[i] = copia;
    connect(copia, &QPushButton::clicked, this, [this, i] { emit copiata(i); });
    l->addWidget(copia);
    griglia->addWidget(riga, r, c);
  }
  connect(&Tema::istanza(), &Tema::cambiato, this, qOverload<>(&QWidget::update));
}

QPushButton* MenuPopup::riga(std::size_t indice) const {
  return indice < righe_.size() ? righe_[indice] : nullptr;
}

QPushButton* MenuPopup::bottone_copia(std::size_t indice) const {
  return indice < copie_.size() ? copie_[indice] : nullptr;
}

bool MenuPopup::eventFilter(QObject* oggetto, QEvent* evento) {
  const auto tipo = evento->type();
  if (tipo == QEvent::Enter) {
    for (std::size_t i = 0; i < righe_.size(); ++i) {
      if (oggetto == righe_[i]) emit entrata(i, false);
      if (oggetto == copie_[i]) emit entrata(i, true);
    }
    return false;
  }
  if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
      tipo == QEvent::MouseButtonDblClick) {
    // Right clicks on rows, captions and copy buttons do nothing.
    return static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton;
  }
  return false;
}

void MenuPopup::resizeEvent(QResizeEvent*) {
  QPainterPath forma;
  forma.addRoundedRect(QRectF(rect()), dp(RAGGIO_POPUP), dp(RAGGIO_POPUP));
  setMask(QRegion(forma.toFillPolygon().toPolygon()));
}

void MenuPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), tinta(SFONDO_CARTA));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(tinta(BORDO_CARTA), 1));
  p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), dp(RAGGIO_POPUP) - 0.5,
                    dp(RAGGIO_POPUP) - 0.5);
}

PopupBarra::PopupBarra(ZonaLavoro& zona, Collegamenti collegamenti)
    : zona_(zona), c_(std::move(collegamenti)) {}

PopupBarra::~PopupBarra() {
  chiudi(0);
}

MenuPopup* PopupBarra::apri(std::vector<VocePopup> voci, QPoint punto, int livello, bool sopra,
                            const QString& titolo) {
  chiudi(livello);
  const Rettangolo area = zona_.area();
  const Colonne colonne = colonne_popup(static_cast<int>(voci.size()), altezza(area), scala());
  auto* m = new MenuPopup(voci, titolo, colonne.righe);
  m->adjustSize();
  const QSize chiesta = m->sizeHint();
  const Rettangolo r =
      posto_popup(punto.x(), punto.y(), chiesta.width(), chiesta.height(), sopra, area, scala());
  m->setGeometry(a_qrect(r));
  connect(m, &MenuPopup::scelta, this, [this, livello](std::size_t i) { scegli(livello, i); });
  connect(m, &MenuPopup::copiata, this, [this, livello](std::size_t i) { copia(livello, i); });
  connect(m, &MenuPopup::entrata, this, [this, livello](std::size_t i, bool su_copia) {
    if (static_cast<std::size_t>(livello) >= livelli_.size()) return;
    const auto& voci = livelli_[static_cast<std::size_t>(livello)].voci;
    if (!su_copia && i < voci.size() && voci[i].sotto) {
      apri_sotto(livello, i);
    } else {
      chiudi(livello + 1);
    }
  });
  livelli_.resize(static_cast<std::size_t>(livello));
  livelli_.push_back({m, std::move(voci), std::nullopt});
  senza_focus(m);
  m->show();
  sopra_a_tutto(m);
  lontananza_.dimentica();
  // The click that opened the menu may still be held: it is not a click outside.
  mouse_giu_ = true;
  return m;
}

void PopupBarra::chiudi(int da_livello) {
  const auto da = static_cast<std::size_t>(std::max(da_livello, 0));
  while (livelli_.size() > da) {
    if (MenuPopup* m = livelli_.back().finestra) {
      m->hide();
      m->deleteLater();
    }
    livelli_.pop_back();
  }
  if (da > 0 && da <= livelli_.size()) livelli_[da - 1].aperto_da.reset();
}

bool PopupBarra::aperti() const {
  return !livelli_.empty();
}

MenuPopup* PopupBarra::menu(int livello) const {
  const auto l = static_cast<std::size_t>(livello);
  return l < livelli_.size() ? livelli_[l].finestra.data() : nullptr;
}

std::vector<QWidget*> PopupBarra::finestre() const {
  std::vector<QWidget*> r;
  for (const Livello& l : livelli_) {
    if (l.finestra) r.push_back(l.finestra);
  }
  return r;
}

void PopupBarra::apri_sotto(int livello, std::size_t indice) {
  const auto l = static_cast<std::size_t>(livello);
  if (l >= livelli_.size()) return;
  Livello& corrente = livelli_[l];
  // The sub-menu of this row is already open; another row's gives way to it.
  if (corrente.aperto_da == indice && livelli_.size() > l + 1) return;
  QPushButton* riga = corrente.finestra ? corrente.finestra->riga(indice) : nullptr;
  if (!riga || indice >= corrente.voci.size() || !corrente.voci[indice].sotto) return;
  std::vector<VocePopup> voci = corrente.voci[indice].sotto();
  const QPoint o = riga->mapToGlobal(QPoint(0, 0));
  const Punto p =
      origine_sottomenu(rettangolo(o.x(), o.y(), riga->width(), riga->height()), scala());
  apri(std::move(voci), QPoint(p.x, p.y), livello + 1);
  livelli_[l].aperto_da = indice;
}

void PopupBarra::scegli(int livello, std::size_t indice) {
  const auto l = static_cast<std::size_t>(livello);
  if (l >= livelli_.size() || indice >= livelli_[l].voci.size()) return;
  const VocePopup& v = livelli_[l].voci[indice];
  if (v.sotto) {
    apri_sotto(livello, indice);
    return;
  }
  // The menus go a moment later: the command runs now, while the row that ran it still exists.
  const std::function<void()> comando = v.comando;
  QTimer::singleShot(1, this, [this] { chiudi(0); });
  if (comando) comando();
}

void PopupBarra::copia(int livello, std::size_t indice) {
  const auto l = static_cast<std::size_t>(livello);
  if (l >= livelli_.size() || indice >= livelli_[l].voci.size()) return;
  const std::optional<std::string> testo = livelli_[l].voci[indice].copia;
  QTimer::singleShot(1, this, [this] { chiudi(0); });
  if (testo && c_.copia) c_.copia(*testo);
}

void PopupBarra::sorveglia() {
  if (livelli_.empty()) return;
  // A menu destroyed behind our back (never by us) closes the levels above it.
  for (std::size_t i = 0; i < livelli_.size(); ++i) {
    if (!livelli_[i].finestra) {
      chiudi(static_cast<int>(i));
      break;
    }
  }
  if (livelli_.empty()) return;
  const QPoint p = QCursor::pos();
  bool dentro_un_menu = false;
  bool vicino_a_qualcosa = false;
  for (const Livello& l : livelli_) {
    const Rettangolo r = da_qrect(l.finestra->geometry());
    dentro_un_menu = dentro_un_menu || vicino(p.x(), p.y(), r, 0);
    vicino_a_qualcosa = vicino_a_qualcosa || vicino(p.x(), p.y(), r, dp(MARGINE_VICINO_PX));
  }
  const bool giu = c_.tasto_mouse_premuto && c_.tasto_mouse_premuto();
  if (click_fuori(giu, mouse_giu_, dentro_un_menu)) {
    chiudi(0);
    return;
  }
  if (c_.barra) {
    if (const auto b = c_.barra()) {
      vicino_a_qualcosa = vicino_a_qualcosa || vicino(p.x(), p.y(), *b, dp(MARGINE_VICINO_PX));
    }
  }
  if (lontananza_.scaduta(vicino_a_qualcosa, c_.orologio(), LONTANO_PER_S)) chiudi(0);
}

}  // namespace vocara::gui
