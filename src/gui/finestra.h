#pragma once
// Finestra: the composition root of the interface. It builds every window and widget (the main
// window with its rail and pages, the tray icon, the toasts and the floating windows), wires them
// to the dictation controller and to the services the start-up hands over, and owns them. What a
// page or a bar may read and do reaches it as a small struct of functions built here; nothing
// below reaches the controller itself.
//
// Only the interface thread touches it, except for `log`, `toast`, `avviso_barra`,
// `aggiornamento_pronto` and `metti_azione`, which any thread may call.

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aggiornamenti/controllo.h"
#include "dettatura/config.h"
#include "gui/aspetto.h"
#include "gui/barra/presenza_barra.h"
#include "gui/ciclo_poll.h"
#include "gui/flottanti.h"
#include "gui/logica/mappe.h"
#include "gui/popup_aggiornamento.h"
#include "gui/presentazione.h"
#include "gui/registro_sessione.h"
#include "platform/selezione.h"

class QStackedLayout;

namespace vocara::dettatura {
class AppDettatura;
}

namespace vocara::gui {

class IconaTray;
class Pagina;
class Rail;

// The main window itself: its close button hands over to the owner instead of closing.
class FinestraPrincipale : public QWidget {
  Q_OBJECT

 public:
  explicit FinestraPrincipale(std::function<void()> alla_chiusura);
  void permetti_chiusura() { chiusura_permessa_ = true; }

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  std::function<void()> alla_chiusura_;
  bool chiusura_permessa_ = false;
};

// What the interface needs from the system and the rest of the program besides the controller.
struct ServiziFinestra {
  // Persists the configuration (throws on failure).
  std::function<void(const config::Configurazione&)> salva_config;
  // The start-at-login state, for the Settings page.
  std::function<bool()> leggi_autostart;
  std::function<void(bool)> imposta_autostart;
  // The modes and styles catalogue refresh, run once on a background thread at construction: true
  // when new lists were stored (the interface thread then saves the configuration). Without it the
  // cached or built-in lists are used.
  std::function<bool()> aggiorna_catalogo;
  // The manual update check, on a thread of its own: `pronto` when a newer version was downloaded
  // and verified, else `esito` with "ultima" (this is the latest) or "errore".
  std::function<void(aggiornamenti::QuandoPronto pronto, aggiornamenti::QuandoEsito esito)>
      controlla_aggiornamenti;
  // Checks the installer's digest once more, starts the installation and ends the process; throws
  // when it cannot start.
  std::function<void(const SetupPronto&)> installa_aggiornamento;
  // A line in the error log.
  std::function<void(const std::string& contesto, const std::exception& errore)> registra_errore;
  // The microphone names the recorder can open now (the bar's menu, the Settings page).
  std::function<std::vector<std::string>()> microfoni;
};

class Finestra : public QObject {
  Q_OBJECT

 public:
  static constexpr int ICONA_DOPO_MS[] = {250, 1500};

  // Builds everything, connects the controller's output to the session log, the toasts and the
  // bar notices, and schedules the first poll tick. `nel_tray`: started with --tray, the main
  // window stays hidden. Call on the interface thread, once, with the QApplication alive.
  Finestra(config::Configurazione& config, dettatura::AppDettatura& app, ServiziFinestra servizi,
           bool nel_tray);
  ~Finestra() override;
  Finestra(const Finestra&) = delete;
  Finestra& operator=(const Finestra&) = delete;

  // Runs the event loop; returns once the tray's Quit has destroyed the main window.
  int avvia();

  // --- Any thread ---
  void log(std::string messaggio) { poll_.log(std::move(messaggio)); }
  void toast(std::string messaggio) { poll_.toast(std::move(messaggio)); }
  void metti_azione(Azione azione) { poll_.azione(std::move(azione)); }
  // A bar notice; while the floating bar is not on screen it becomes a toast (a toast takes no
  // click, so `al_click` is then dropped).
  void avviso_barra(std::string messaggio, std::optional<double> durata_s = std::nullopt,
                    std::function<void()> al_click = nullptr);
  // A downloaded and verified update is ready: kept for the pop-up's button, which the interface
  // thread shows.
  void aggiornamento_pronto(SetupPronto setup) {
    log("[AGGIORNAMENTO] Versione " + setup.versione + " pronta: " + setup.percorso.string());
    aggiornamento_.segna_pronto(std::move(setup));
    metti_azione(Azione::parola("aggiornamento"));
  }

  // --- Interface thread ---
  void mostra_pagina(std::string_view chiave);
  void riduci_nel_tray();
  // The main window's close control: into the tray, or, with no tray icon, Quit.
  void chiudi_finestra();

  // The parts a test looks at. The widgets are rebuilt with the language and the scale: hold
  // them in a QPointer across such a change.
  OffertaAggiornamento& aggiornamento() { return aggiornamento_; }
  FinestraPrincipale* root() const { return root_; }
  Rail* rail() const { return rail_; }
  Pagina* pagina(std::string_view chiave) const;
  const std::string& pagina_attiva() const { return pagina_attiva_; }
  IconaTray* tray() const { return tray_.get(); }
  Presentazione* presentazione() const { return presentazione_; }
  PresenzaBarra* presenza() const { return presenza_.get(); }
  CicloPoll& poll() { return poll_; }
  const RegistroSessione& registro() const { return registro_; }

 private:
  void costruisci();
  void costruisci_pagine(QWidget* area);
  void distruggi_contenuto();
  void ricostruisci();
  void crea_tray();
  void registra_azioni();
  void collega_controllo();
  void esci();
  void apri();
  void salva();
  void imposta_chiave(const std::string& chiave, const config::Json& codice);
  void cambia_lingua_ui(const std::string& nativo);
  void commuta_tema();
  void commuta_dettatura();
  void crea_presenza();
  void mostra_finestra(std::string_view pagina);
  void copia_negli_appunti(const std::string& testo);
  void controlla_aggiornamenti();
  void mostra_toast(const std::string& testo);
  void applica_icona(QWidget* finestra);
  void applica_aspetto();
  void apri_presentazione();

  config::Configurazione& config_;
  dettatura::AppDettatura& app_;
  ServiziFinestra servizi_;
  CicloPoll poll_;
  RegistroSessione registro_;
  Flottanti flottanti_;
  Aspetto aspetto_;
  MappeMenu mappe_;
  QPointer<FinestraPrincipale> root_;
  QPointer<QWidget> contenitore_;
  Rail* rail_ = nullptr;
  QStackedLayout* pila_pagine_ = nullptr;
  std::map<std::string, Pagina*, std::less<>> pagine_;
  std::string pagina_attiva_;
  std::unique_ptr<IconaTray> tray_;
  bool tray_assente_segnalato_ = false;
  // The floating bar, the state pill, the bar menus and the selection satellite.
  std::unique_ptr<PresenzaBarra> presenza_;
  // The text selected in the program in front, as the selection watcher last reported it.
  std::string selezione_;
  OffertaAggiornamento aggiornamento_;
  QPointer<Presentazione> presentazione_;
  std::unique_ptr<platform::selezione::Osservatore> osservatore_;
};

}  // namespace vocara::gui
