#pragma once
// Finestra: the one owner of everything the user sees. It composes the navigation rail, the
// pages, the theme, the poll loop with its queues, the floating windows, the toasts and the tray
// icon, and keeps the operations that tie them together. Only the interface thread touches it,
// except for `log`, `toast`, `avviso_barra`, `aggiornamento_pronto` and `metti_azione`, which any
// thread may call.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dettatura/config.h"
#include "gui/aspetto.h"
#include "gui/ciclo_poll.h"
#include "gui/flottanti.h"
#include "gui/mappe.h"
#include "gui/popup_aggiornamento.h"
#include "gui/registro_sessione.h"

class QStackedLayout;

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

struct ServiziFinestra {
  // salva_config: persists the configuration (throws on failure).
  std::function<void(const config::Configurazione&)> salva_config;
  // leggi_autostart, imposta_autostart: the start-at-login state, for the Settings page.
  std::function<bool()> leggi_autostart;
  std::function<void(bool)> imposta_autostart;
  // The modes and styles catalogue refresh, run once on a background thread at construction:
  // true when new lists were stored (the interface thread then saves the configuration). The
  // start-up sets it; without it the cached or built-in lists are used.
  std::function<bool()> aggiorna_catalogo;
  // installa_aggiornamento: checks the installer's digest once more, starts the installation and
  // ends the process; throws when it cannot start. registra_errore: a line in the error log.
  std::function<void(const SetupPronto&)> installa_aggiornamento;
  std::function<void(const std::string& contesto, const std::exception& errore)> registra_errore;
};

class Finestra : public QObject {
  Q_OBJECT

 public:
  static constexpr int ICONA_DOPO_MS[] = {250, 1500};

  // Builds everything and schedules the first poll tick. `nel_tray`: started with --tray, the main
  // window stays hidden. Call on the interface thread, once, with the QApplication alive.
  Finestra(config::Configurazione& config, ServiziFinestra servizi, bool nel_tray);
  ~Finestra() override;
  Finestra(const Finestra&) = delete;
  Finestra& operator=(const Finestra&) = delete;

  // Runs the event loop; returns once `esci` has destroyed the main window.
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
    aggiornamento_.segna_pronto(std::move(setup));
    metti_azione(Azione::parola("aggiornamento"));
  }

  // --- Hooks the start-up connects to the dictation controller and the update checker. Until set,
  // the actions that need them do nothing and say so in the session log. ---
  std::function<void()> commuta_dettatura;        // `_commuta_dettatura`: start or stop a dictation
  std::function<bool()> registrazione_attiva;     // the recorder is recording
  std::function<void()> controlla_aggiornamenti;  // `_controlla_aggiornamenti`: manual check

  // --- Interface thread ---
  void riduci_nel_tray();
  void _mostra_pagina(std::string_view chiave);
  void _ricostruisci();
  void _cambia_lingua_ui(const std::string& nativo);
  void _commuta_tema();
  void _mostra_toast(const std::string& testo);
  void _applica_icona(QWidget* finestra);
  void _applica_aspetto();
  // `_testata_pagina`: the common page header (kicker, title, optional subtitle).
  static void _testata_pagina(Pagina* pagina, const QString& kicker, const QString& titolo,
                              const std::optional<QString>& sottotitolo = std::nullopt);

  // Parts of the window, for the pages and bars that plug in later and for the tests.
  config::Configurazione& config() { return config_; }
  const ServiziFinestra& servizi() const { return servizi_; }
  CicloPoll& poll() { return poll_; }
  Flottanti& flottanti() { return flottanti_; }
  OffertaAggiornamento& aggiornamento() { return aggiornamento_; }
  RegistroSessione& registro() { return registro_; }
  Aspetto& aspetto() { return aspetto_; }
  const MappeMenu& mappe() const { return mappe_; }
  FinestraPrincipale* root() const { return root_; }
  Rail* rail() const { return rail_; }
  Pagina* pagina(std::string_view chiave) const;
  const std::string& pagina_attiva() const { return pagina_attiva_; }
  IconaTray* tray() const { return tray_.get(); }
  const std::string& selezione() const { return selezione_; }

 private:
  void _costruisci();
  void _distruggi_contenuto();
  void _crea_tray();
  void _esci();
  void _apri();
  void _salva();
  void _imposta_chiave(const std::string& chiave, const config::Json& codice);
  void _registra_azioni();

  config::Configurazione& config_;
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
  std::string selezione_;
  OffertaAggiornamento aggiornamento_;
};

}  // namespace vocara::gui
