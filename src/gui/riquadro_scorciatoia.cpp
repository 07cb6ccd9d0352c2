#include "gui/riquadro_scorciatoia.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/font.h"
#include "gui/scala.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

QString testo(std::string_view chiave) {
  return QString::fromStdString(traduzioni::t(chiave));
}

}  // namespace

RiquadroScorciatoia::RiquadroScorciatoia(const platform::GuidaScorciatoia& guida, QWidget* genitore)
    : QFrame(genitore) {
  setProperty("ruolo", "riquadro_scorciatoia");
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(0, 0, 0, 0);
  colonna->setSpacing(dp(8));

  auto* titolo = new QLabel(testo("scorc_titolo"), this);
  titolo->setProperty("ruolo", "titolo");
  titolo->setFont(font_ruolo(Ruolo::titoli, 13, QFont::Bold));
  colonna->addWidget(titolo);

  auto* spiegazione = new QLabel(testo(guida.chiave_testo), this);
  spiegazione->setProperty("ruolo", "sottotitolo");
  spiegazione->setFont(font_ruolo(Ruolo::testo, 10));
  spiegazione->setWordWrap(true);
  spiegazione->setTextInteractionFlags(Qt::TextSelectableByMouse);
  colonna->addWidget(spiegazione);

  if (guida.righe.empty()) return;
  QStringList righe;
  for (const auto& r : guida.righe) righe << QString::fromStdString(r);
  righe_ = righe.join(QLatin1Char('\n'));

  // Read-only but selectable: a user may copy one line alone.
  auto* codice = new QPlainTextEdit(righe_, this);
  codice->setProperty("ruolo", "righe_scorciatoia");
  codice->setReadOnly(true);
  codice->setLineWrapMode(QPlainTextEdit::NoWrap);
  codice->setFont(font_ruolo(Ruolo::mono, 10));
  const QFontMetrics misure(codice->font());
  codice->setFixedHeight(misure.lineSpacing() * static_cast<int>(guida.righe.size()) + dp(24));
  colonna->addWidget(codice);

  copia_ = new QPushButton(testo("scorc_copia"), this);
  copia_->setProperty("ruolo", "copia_scorciatoia");
  copia_->setFont(font_ruolo(Ruolo::ui, 10, QFont::DemiBold));
  copia_->setCursor(Qt::PointingHandCursor);
  connect(copia_, &QPushButton::clicked, this, &RiquadroScorciatoia::copia);
  colonna->addWidget(copia_, 0, Qt::AlignLeft);
}

void RiquadroScorciatoia::copia() {
  QGuiApplication::clipboard()->setText(righe_);
  copia_->setText(testo("scorc_copiato"));
  QTimer::singleShot(COPIATO_MS, copia_, [b = copia_] { b->setText(testo("scorc_copia")); });
}

}  // namespace vocara::gui
