#include "gui/finestra_servizio.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "gui/scala.h"

namespace vocara::gui {

FinestraServizio::FinestraServizio(QWidget* genitore, int margine_x, int margine_y)
    : QDialog(genitore), contenuto_(new QVBoxLayout(this)) {
  setProperty("ruolo", "servizio");
  setAttribute(Qt::WA_StyledBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Vocara"));
  setWindowModality(Qt::ApplicationModal);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  contenuto_->setContentsMargins(dp(margine_x), dp(margine_y), dp(margine_x), dp(margine_y));
  contenuto_->setSpacing(0);
  // The size follows the content and the user cannot change it.
  contenuto_->setSizeConstraint(QLayout::SetFixedSize);
}

void FinestraServizio::imposta_sopra(bool sopra) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == sopra) return;
  const bool visibile = isVisible();
  // Changing a window's flags hides it: it comes back where it was.
  const QPoint posizione = pos();
  setWindowFlag(Qt::WindowStaysOnTopHint, sopra);
  if (visibile) {
    move(posizione);
    show();
  }
}

void FinestraServizio::reject() {
  if (chiudibile_) close();
}

void FinestraServizio::closeEvent(QCloseEvent* evento) {
  if (!chiudibile_) {
    evento->ignore();
    return;
  }
  evento->accept();
  emit chiusa();
}

}  // namespace vocara::gui
