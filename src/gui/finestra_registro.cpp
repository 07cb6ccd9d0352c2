#include "gui/finestra_registro.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "gui/font.h"
#include "gui/logica/registro.h"
#include "gui/pagine/elementi.h"
#include "gui/registro_sessione.h"
#include "gui/scala.h"
#include "gui/testi.h"

namespace vocara::gui {

FinestraRegistro::FinestraRegistro(const RegistroSessione& registro,
                                   std::function<void(const std::string&)> copia, QWidget* genitore)
    : QWidget(genitore, Qt::Window), registro_(registro) {
  setObjectName(QStringLiteral("finestra_registro"));
  setProperty("ruolo", "finestra_servizio");
  setAttribute(Qt::WA_StyledBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tq("att_titolo"));
  resize(dp(LARGHEZZA), dp(ALTEZZA));
  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(dp(14), dp(12), dp(14), dp(12));
  colonna->setSpacing(dp(10));

  testo_ = new QPlainTextEdit(this);
  testo_->setObjectName(QStringLiteral("testo_registro"));
  testo_->setReadOnly(true);
  // Read-only, but the keyboard can still move through it and select.
  testo_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  testo_->setFont(font_ruolo(Ruolo::mono, 11));
  testo_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  testo_->setMaximumBlockCount(static_cast<int>(RegistroSessione::MAX_RIGHE_LOG));
  testo_->setAccessibleName(tq("att_titolo"));
  // Tab leaves the text for the Copy button instead of being typed.
  testo_->setTabChangesFocus(true);
  colonna->addWidget(testo_, 1);

  auto* riga = new QHBoxLayout();
  riga->addStretch(1);
  copia_ = crea_bottone(tq("copia"), CONTORNO, this);
  copia_->setFont(font_ruolo(Ruolo::titoli, 12));
  copia_->setMinimumWidth(dp(110));
  riga->addWidget(copia_);
  chiudi_ = crea_bottone(tq("chiudi"), CONTORNO, this);
  chiudi_->setFont(font_ruolo(Ruolo::titoli, 12));
  chiudi_->setMinimumWidth(dp(110));
  riga->addWidget(chiudi_);
  colonna->addLayout(riga);
  connect(chiudi_, &QPushButton::clicked, this, &QWidget::close);
  // Escape closes it, as it closes the other windows a keyboard user opens from the main one.
  auto* esci = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esci, &QShortcut::activated, this, &QWidget::close);
  connect(copia_, &QPushButton::clicked, this, [this, copia = std::move(copia)] {
    std::string tutto;
    for (const std::string& r : registro_.righe()) {
      if (!tutto.empty()) tutto += '\n';
      tutto += r;
    }
    if (copia) copia(tutto);
  });

  for (const std::string& r : registro_.righe()) scrivi_riga(q(r));
  connect(&registro_, &RegistroSessione::riga_aggiunta, this, &FinestraRegistro::scrivi_riga);
}

void FinestraRegistro::scrivi_riga(const QString& riga) {
  QTextCursor cursore(testo_->document());
  cursore.movePosition(QTextCursor::End);
  // Plain format everywhere but on the tag, so that no colour leaks into the next line.
  const QTextCharFormat normale;
  if (!testo_->document()->isEmpty()) cursore.insertBlock(QTextBlockFormat(), normale);
  const std::string utf8 = riga.toStdString();
  const auto tag = tag_da_colorare(utf8);
  if (!tag) {
    cursore.insertText(riga, normale);
  } else {
    // The tag's bytes become characters of the QString.
    const QString prima = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(tag->inizio));
    const QString colorata = QString::fromUtf8(utf8.data() + tag->inizio,
                                               static_cast<qsizetype>(tag->fine - tag->inizio));
    const QString dopo =
        QString::fromUtf8(utf8.data() + tag->fine, static_cast<qsizetype>(utf8.size() - tag->fine));
    QTextCharFormat colore;
    colore.setForeground(QColor(QLatin1String(tag->colore)));
    cursore.insertText(prima, normale);
    cursore.insertText(colorata, colore);
    cursore.insertText(dopo, normale);
  }
  testo_->verticalScrollBar()->setValue(testo_->verticalScrollBar()->maximum());
}

}  // namespace vocara::gui
