#include "gui/pagine/elementi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/font.h"
#include "gui/logica/accessibilita.h"
#include "gui/scala.h"
#include "gui/tema.h"

namespace vocara::gui {

QString nome_accessibile(const QString& testo) {
  return QString::fromStdString(senza_decorazioni(testo.toStdString()));
}

QPushButton* crea_bottone(const QString& testo, const char* ruolo, QWidget* genitore) {
  auto* b = new QPushButton(testo, genitore);
  b->setProperty("ruolo", ruolo);
  b->setCursor(Qt::PointingHandCursor);
  b->setFocusPolicy(Qt::TabFocus);
  b->setAccessibleName(nome_accessibile(testo));
  return b;
}

void rinomina(QPushButton* bottone, const QString& testo) {
  bottone->setText(testo);
  bottone->setAccessibleName(nome_accessibile(testo));
}

namespace {

constexpr double PISTA_L = 34, PISTA_A = 18, SPAZIO = 10, MARGINE = 3;

}  // namespace

Interruttore::Interruttore(const QString& testo, QWidget* genitore) : QCheckBox(testo, genitore) {
  setProperty("ruolo", "interruttore");
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setFont(font_ruolo(Ruolo::testo, 13));
  setAccessibleName(nome_accessibile(testo));
  connect(&Tema::istanza(), &Tema::cambiato, this, qOverload<>(&QWidget::update));
}

QSize Interruttore::sizeHint() const {
  const QFontMetrics m(font());
  return {dp(MARGINE * 2 + PISTA_L + SPAZIO) + m.horizontalAdvance(text()) + dp(4),
          std::max(dp(PISTA_A + MARGINE * 2), m.height() + dp(MARGINE * 2))};
}

void Interruttore::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF pista(dp(MARGINE), (height() - dp(PISTA_A)) / 2.0, dp(PISTA_L), dp(PISTA_A));
  const bool acceso = isChecked();
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? tinta(acceso ? ACCENTO : PUNTO_SPENTO) : tinta(BORDO_DEFINITO));
  p.drawRoundedRect(pista, pista.height() / 2, pista.height() / 2);
  const double lato = pista.height() - dp(4);
  const double x = acceso ? pista.right() - dp(2) - lato : pista.left() + dp(2);
  p.setBrush(QColor(Qt::white));
  p.drawEllipse(QRectF(x, pista.top() + dp(2), lato, lato));
  p.setPen(tinta(isEnabled() ? TESTO_CHIARO : TESTO_GRIGIO));
  const QRect zona_testo(static_cast<int>(pista.right()) + dp(SPAZIO), 0, width(), height());
  p.drawText(zona_testo, Qt::AlignVCenter | Qt::AlignLeft, text());
  if (hasFocus()) {
    // The focus ring around track and text, in the accent text colour.
    QPen anello(tinta(ACCENTO_SCURO), dp(2));
    p.setPen(anello);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), dp(6), dp(6));
  }
}

Interruttore* crea_interruttore(const QString& testo, QWidget* genitore) {
  return new Interruttore(testo, genitore);
}

void MenuScelta::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opzione;
  initStyleOption(&opzione);
  p.drawComplexControl(QStyle::CC_ComboBox, opzione);
  if (!isEditable()) {
    const QRect campo =
        style()->subControlRect(QStyle::CC_ComboBox, &opzione, QStyle::SC_ComboBoxEditField, this);
    opzione.currentText =
        fontMetrics().elidedText(opzione.currentText, Qt::ElideRight, campo.width() - dp(4));
  }
  p.drawControl(QStyle::CE_ComboBoxLabel, opzione);
}

QComboBox* crea_menu(const QString& nome, QWidget* genitore) {
  auto* m = new MenuScelta(genitore);
  m->setProperty("ruolo", "menu_opzione");
  m->setCursor(Qt::PointingHandCursor);
  m->setFocusPolicy(Qt::StrongFocus);
  m->setFont(font_ruolo(Ruolo::testo, 12));
  m->setMinimumHeight(dp(32));
  // A plain list, so that the style sheet's item colours apply to the drop-down.
  m->setView(new QListView(m));
  // Screen readers on Linux read a drop-down by its value and its label: the label goes in the
  // description too, and the list that drops down is named after it.
  m->setAccessibleName(nome_accessibile(nome));
  m->setAccessibleDescription(nome_accessibile(nome));
  m->view()->setAccessibleName(nome_accessibile(nome));
  return m;
}

QLabel* crea_testo(const QString& testo, const char* ruolo, const QFont& font, QWidget* genitore) {
  auto* l = new QLabel(testo, genitore);
  l->setProperty("ruolo", ruolo);
  l->setFont(font);
  return l;
}

Carta crea_carta(QWidget* genitore) {
  auto* cornice = new QFrame(genitore);
  cornice->setProperty("ruolo", "carta");
  auto* colonna = new QVBoxLayout(cornice);
  colonna->setContentsMargins(dp(14), dp(12), dp(14), dp(14));
  colonna->setSpacing(dp(6));
  return {cornice, colonna};
}

Carta crea_sezione(const QString& titolo, QWidget* genitore) {
  Carta c = crea_carta(genitore);
  QLabel* t = crea_testo(titolo.toUpper(), "titolo_sezione",
                         font_ruolo(Ruolo::mono, 10, QFont::Bold), c.cornice);
  t->setContentsMargins(0, 0, 0, dp(2));
  c.colonna->addWidget(t);
  return c;
}

}  // namespace vocara::gui
