#pragma once
// The session-log window: every line the program logged in this session (the last
// MAX_RIGHE_LOG), each line's first tag coloured, new lines appended as they come, a Copy and a
// Close button; Escape closes it too. A normal window: it neither stays on top nor blocks the
// others.

#include <QWidget>
#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace vocara::gui {

class RegistroSessione;

class FinestraRegistro : public QWidget {
  Q_OBJECT

 public:
  static constexpr int LARGHEZZA = 720;
  static constexpr int ALTEZZA = 460;

  // `copia` puts the whole log on the clipboard (and says so).
  FinestraRegistro(const RegistroSessione& registro, std::function<void(const std::string&)> copia,
                   QWidget* genitore);

  QPlainTextEdit* testo() const { return testo_; }
  QPushButton* bottone_copia() const { return copia_; }
  QPushButton* bottone_chiudi() const { return chiudi_; }

 private:
  void scrivi_riga(const QString& riga);

  const RegistroSessione& registro_;
  QPlainTextEdit* testo_;
  QPushButton* copia_;
  QPushButton* chiudi_;
};

}  // namespace vocara::gui
