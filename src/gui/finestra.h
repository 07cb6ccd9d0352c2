#pragma once
// Finestra: the composition root of the interface. It builds every window and widget (the main
// window with its rail and pages, the tray icon, the toasts and the floating windows), wires them
// to the dictation controller and to the services the start-up hands over, and owns them. What a
// page or a bar may read and do reaches it as a small struct of functions built here; nothing
// below reaches the controller itself.
//
// Only the interface thread touches it, except for `log`, `toast`, `avviso_barra`,
// `aggiornamento_pronto`, `metti_azione` and `hotkey_in_pausa`, which any thread may call.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "aggiornamenti/controllo.h"
#include "core/lavori.h"
#include "dettatura/config.h"
#include "dettatura/storia.h"
#include "gui/annunci.h"
#include "gui/aspetto.h"
#include "gui/barra/presenza_barra.h"
#include "gui/ciclo_poll.h"
#include "gui/finestra_registro.h"
#include "gui/flottanti.h"
#include "gui/logica/mappe.h"
#include "gui/pagine/pagina_diario.h"
#include "gui/pagine/pagina_dizionario.h"
#include "gui/pagine/pagina_home.h"
#include "gui/pagine/pagina_impostazioni.h"
#include "gui/popup_aggiornamento.h"
#include "gui/presentazione.h"
#include "gui/registro_sessione.h"
#include "gui/salvataggio_dizionario.h"
#include "platform/selezione.h"
#include "processing/elenco_modelli.h"

class QStackedLayout;

namespace vocara::dettatura {
class AppDettatura;
}

namespace vocara::gui {

class DialogoAvviso;
class FinestraAccount;
class IconaTray;
class Pagina;
class PaginaAssistenza;
class Rail;
struct RichiestaTicket;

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
  // The input devices for the bar's menu and the Settings page, read again from the sound system
  // when `rileggi` (called on a thread of its own). Without it only the system default is offered.
  std::function<std::vector<std::string>(bool rileggi)> microfoni;
  // How the dictation key works on this desktop for a combination (the lines a Wayland compositor
  // needs), shown by Settings.
  std::function<platform::GuidaScorciatoia(std::string_view combo)> guida_scorciatoia;
  // The service notice still to show for an interface language, or nothing (any failure is
  // silent); asked on a thread of its own at start and every six hours. Without it nobody asks.
  std::function<std::optional<config::Json>(const std::string& lingua)> chiedi_avviso;
  // Opens an address in the default browser (the system's when not set).
  std::function<bool(const std::string& indirizzo)> apri_browser;
  // A provider's list of models for its key, asked on a thread of its own (throws on failure).
  // Without it nobody asks and the built-in lists serve.
  std::function<std::vector<std::string>(const std::string& provider, const std::string& chiave)>
      elenca_modelli;
  // Where the providers' lists of models are kept for a day across starts; empty: in memory only.
  std::filesystem::path file_elenchi_modelli;
};

class Finestra : public QObject {
  Q_OBJECT

 public:
  static constexpr int ICONA_DOPO_MS[] = {250, 1500};
  static constexpr int ICONA_SERVIZIO_DOPO_MS = 250;
  // The program lives for days in the tray: a notice asked for only at start would never arrive.
  static constexpr int RICONTROLLO_AVVISO_MS = 21600000;
  // How long the window, when destroyed, waits for the page workers still running.
  static constexpr std::chrono::seconds ATTESA_LAVORI_S{30};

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
  // Runs `lavoro` once the event loop has started, after the tray icon asked to dock: work the
  // start needs soon but not before the icon (the sound system's first probing).
  void dopo_l_avvio(std::function<void()> lavoro) {
    QTimer::singleShot(0, this, std::move(lavoro));
  }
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

  // Any thread: true while Settings records a new hotkey; the hotkey watcher then hears nothing,
  // so the keys pressed to record it do not start a dictation.
  bool hotkey_in_pausa() const { return hotkey_in_pausa_.load(); }

  // --- Interface thread ---
  void mostra_pagina(std::string_view chiave);
  void riduci_nel_tray();
  // The session-log window (one at most), opened or raised.
  FinestraRegistro* apri_registro();
  // The History page's Report: the Support page on screen, its form reporting that entry.
  void segnala_dettatura(const storia::Voce& voce);
  // The bar's Support entry: the main window on the Support page.
  void apri_assistenza();
  // The account window: the sign-in panel, or the signed-in account with its sign-out.
  void apri_finestra_account();
  // Signs out: the token goes, the e-mail stays, dictation takes the own-key route again.
  void esci_account();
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
  FinestraRegistro* finestra_registro() const { return finestra_registro_; }
  FinestraAccount* finestra_account() const;
  DialogoAvviso* dialogo_avviso() const;
  PaginaAssistenza* pagina_assistenza() const;
  const Annunciatore& annunciatore() const { return annunciatore_; }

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
  // Every menu of the window brings itself into line with the configuration.
  void sincronizza_menu();
  void cambia_lingua_ui(const std::string& nativo);
  void commuta_tema();
  void imposta_tema(bool scuro);
  void copia_negli_appunti(const std::string& testo);
  void imposta_hotkey(const std::string& combo);
  void carica_vetrina();
  void chiedi_microfoni(bool rileggi);
  // The providers' lists of models: asked on workers, kept in `elenchi_`.
  void chiedi_modelli(bool forza);
  std::optional<std::vector<std::string>> modelli_elencati(std::string_view provider) const;
  std::string chiave_provider(std::string_view provider) const;
  void imposta_chiave_api(std::string_view sezione, const std::string& provider,
                          const std::string& chiave);
  std::vector<StatoProvider> provider(std::string_view sezione) const;
  FunzioniHome funzioni_home();
  FunzioniDiario funzioni_diario();
  FunzioniDizionario funzioni_dizionario();
  FunzioniImpostazioni funzioni_impostazioni();
  void commuta_dettatura();
  void crea_presenza();
  void mostra_finestra(std::string_view pagina);
  void controlla_aggiornamenti();
  void mostra_toast(const std::string& testo);
  void applica_icona(QWidget* finestra);
  void applica_aspetto();
  void apri_nel_browser(const std::string& indirizzo);
  void mostra_servizio(QWidget* finestra);
  // The account: sign-in and Google, what follows a sign-in.
  long long avvia_google();
  void concludi_accesso(const std::string& token, const std::string& email);
  // Service notices.
  void chiedi_avviso();
  void popup_avviso(const config::Json& avviso);
  // Support.
  void invia_ticket(RichiestaTicket richiesta);
  void carica_richieste();
  void rispondi_richiesta(long long numero, const std::string& testo);
  void apri_presentazione();
  // Poll step: a screen reader hears each step of a dictation as it begins.
  void annuncia_dettatura();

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
  // Guarded: a page goes with the content it belongs to, and a late result must not reach it.
  std::map<std::string, QPointer<Pagina>, std::less<>> pagine_;
  std::string pagina_attiva_;
  std::unique_ptr<IconaTray> tray_;
  bool tray_assente_segnalato_ = false;
  // The floating bar, the state pill, the bar menus and the selection satellite.
  std::unique_ptr<PresenzaBarra> presenza_;
  // The text selected in the program in front, as the selection watcher last reported it.
  std::string selezione_;
  OffertaAggiornamento aggiornamento_;
  QPointer<FinestraAccount> finestra_account_;
  QPointer<DialogoAvviso> dialogo_avviso_;
  QTimer timer_avviso_;
  long long tentativi_google_ = 0;
  // The pages' network calls, the microphone listing, the dictionary saves: the window, when
  // destroyed, waits for the ones still running (the program itself never destroys it).
  lavori::Lavori lavori_{ATTESA_LAVORI_S};
  QPointer<Presentazione> presentazione_;
  std::unique_ptr<platform::selezione::Osservatore> osservatore_;
  std::atomic<bool> hotkey_in_pausa_ = false;
  QPointer<FinestraRegistro> finestra_registro_;
  std::unique_ptr<SalvataggioDizionario> salvataggio_dizionario_;
  Annunciatore annunciatore_;
  dettatura::Stato stato_annunciato_ = dettatura::Stato::nascosto;
  std::uint64_t incollati_visti_ = 0;
  // Shared with the workers that fill it, which a slow provider may keep past the window.
  std::shared_ptr<modelli::CacheElenchi> elenchi_;
  // The providers asked and not answered yet: a second opening of Settings does not ask again.
  std::set<std::string, std::less<>> elenchi_in_corso_;
};

}  // namespace vocara::gui
