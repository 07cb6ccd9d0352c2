#pragma once
// The update pop-up: a small panel near the bottom of the screen that offers "Restart and update"
// for an installer that has been downloaded and verified. It floats above every window without
// taking the keyboard focus and goes away by itself after 24 seconds.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class QPushButton;

namespace vocara::gui {

class Flottanti;

class PopupAggiornamento : public QWidget {
  Q_OBJECT

 public:
  explicit PopupAggiornamento(std::function<void()> al_click);
  QPushButton* bottone() const { return bottone_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString testo_;
  QRect riquadro_testo_;
  QPushButton* bottone_;
};

// A verified installer waiting for the user's click.
struct SetupPronto {
  std::string versione;
  std::filesystem::path percorso;
  std::string sha256;  // what the file was verified against, checked again before it runs
};

// The offer of an update: keeps the ready installer (`_setup_aggiornamento`), shows the pop-up and
// installs on its button. `segna_pronto` may be called from any thread; the rest runs on the
// interface thread.
class OffertaAggiornamento {
 public:
  struct Collegamenti {
    // Starts the installation and ends the process; throws when it cannot start.
    std::function<void(const SetupPronto&)> installa;
    // Writes a failure to the error log with its context.
    std::function<void(const std::string& contesto, const std::exception& errore)> registra_errore;
    std::function<void(std::string)> log;
    std::function<void(std::string)> toast;
  };

  OffertaAggiornamento(Flottanti& flottanti, Collegamenti collegamenti);

  void segna_pronto(SetupPronto setup);
  // `_popup_aggiornamento`: shows the pop-up for the installer last marked ready, replacing one
  // still on screen.
  void mostra();
  // `_installa_aggiornamento`: the pop-up's button.
  void installa();

  PopupAggiornamento* popup() const { return popup_; }

 private:
  Flottanti& flottanti_;
  Collegamenti collegamenti_;
  std::mutex blocco_;
  std::optional<SetupPronto> setup_;
  QPointer<PopupAggiornamento> popup_;
};

}  // namespace vocara::gui
