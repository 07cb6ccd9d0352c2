#pragma once
// The tray icon and its menu. Every entry only puts an action on the window's action queue; the
// poll tick carries it out. The marks and the dictation entry's text are decided each time the
// menu opens. The icon is rebuilt (not relabelled) when the interface language changes.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>

#include "dettatura/config.h"
#include "gui/ciclo_poll.h"
#include "gui/logica/mappe.h"

namespace vocara::gui {

class IconaTray : public QObject {
  Q_OBJECT

 public:
  struct Collegamenti {
    std::function<void(Azione)> metti_azione;
    // True while the recorder is active: the dictation entry then offers to stop.
    std::function<bool()> registrazione_attiva;
    // True while a dictation is kept aside for a retry: its two entries then show.
    std::function<bool()> in_attesa;
    // The main window's style map as it is now (read each time the Style menu opens).
    std::function<const Mappa&()> mappa_stile;
  };

  // Builds the menu from the mode and output-language maps as they are now.
  IconaTray(config::Configurazione& config, const MappeMenu& mappe, Collegamenti collegamenti,
            QObject* genitore = nullptr);
  ~IconaTray() override;

  // Shows the icon. False when the desktop has no tray host.
  bool avvia();
  // Stops the icon; failures are ignored.
  void ferma();
  bool visibile() const;

  QMenu* menu() { return menu_.get(); }
  QSystemTrayIcon* icona() { return icona_; }
  // Sets texts, marks and enabled states from the configuration (done on every opening).
  void aggiorna_menu();

  // The icon image: the 32 px image of logo.ico, or the drawn disc with a triangle.
  static QIcon immagine_icona();
  static QImage icona_disegnata();

 private:
  QMenu* sottomenu_radio(const QString& titolo, const Mappa& mappa, const std::string& chiave);
  void riempi_radio(QMenu* sottomenu, const Mappa& mappa, const std::string& chiave);

  config::Configurazione& config_;
  Collegamenti collegamenti_;
  Mappa mappa_modalita_;
  Mappa mappa_uscita_;
  std::unique_ptr<QMenu> menu_;
  QAction* voce_detta_ = nullptr;
  QAction* voce_riprova_ = nullptr;
  QAction* voce_scarta_ = nullptr;
  QAction* voce_stile_ = nullptr;
  QAction* voce_barra_ = nullptr;
  QMenu* menu_modalita_ = nullptr;
  QMenu* menu_stile_ = nullptr;
  QMenu* menu_uscita_ = nullptr;
  QSystemTrayIcon* icona_ = nullptr;
};

}  // namespace vocara::gui
