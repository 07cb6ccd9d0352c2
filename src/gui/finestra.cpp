#include "gui/finestra.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <thread>

#include "core/errori.h"
#include "dettatura/app_dettatura.h"
#include "gui/barra/stile_barra.h"
#include "gui/font.h"
#include "gui/pagine/pagina_account.h"
#include "gui/pagine/pagina_assistenza.h"
#include "gui/pagine/pagina_diario.h"
#include "gui/pagine/pagina_dizionario.h"
#include "gui/pagine/pagina_home.h"
#include "gui/pagine/pagina_impostazioni.h"
#include "gui/rail.h"
#include "gui/risorse.h"
#include "gui/tema.h"
#include "gui/testi.h"
#include "gui/toast.h"
#include "gui/tray.h"
#include "platform/finestre.h"
#include "platform/sistema.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

FinestraPrincipale::FinestraPrincipale(std::function<void()> alla_chiusura)
    : QWidget(nullptr), alla_chiusura_(std::move(alla_chiusura)) {
  setObjectName(QStringLiteral("finestra_principale"));
  setAttribute(Qt::WA_StyledBackground);
}

void FinestraPrincipale::closeEvent(QCloseEvent* evento) {
  if (chiusura_permessa_) {
    evento->accept();
    return;
  }
  // The close button only puts the window away: Vocara goes on in the tray.
  evento->ignore();
  if (alla_chiusura_) alla_chiusura_();
}

Finestra::Finestra(config::Configurazione& config, dettatura::AppDettatura& app,
                   ServiziFinestra servizi, bool nel_tray)
    : config_(config),
      app_(app),
      servizi_(std::move(servizi)),
      aspetto_([this] {
        // A new multiplier: every size is built again at the new scale.
        if (contenitore_) {
          distruggi_contenuto();
          costruisci();
        }
        if (presentazione_) presentazione_->disponi();
      }),
      aggiornamento_(flottanti_, {servizi_.installa_aggiornamento, servizi_.registra_errore,
                                  [this](std::string riga) { log(std::move(riga)); },
                                  [this](std::string testo) { toast(std::move(testo)); }}) {
  // The interface language, then the design fonts before any window exists.
  traduzioni::imposta_lingua(config_.testo("lingua_ui", "en"));
  carica_font_design(percorso_risorsa("fonts"));
  applica_font_lingua(traduzioni::lingua_corrente());
  Tema::istanza().imposta(config_.testo("tema", "chiaro") == "scuro");
  registra_stile_barra();
  Tema::istanza().applica();
  registra_azioni();
  // Before the controller's output is connected: a bar notice may come at once.
  crea_presenza();
  collega_controllo();

  root_ = new FinestraPrincipale([this] { chiudi_finestra(); });
  root_->setWindowTitle(QStringLiteral("Vocara"));
  auto* disposizione = new QVBoxLayout(root_);
  disposizione->setContentsMargins(0, 0, 0, 0);
  disposizione->setSpacing(0);
  applica_icona(root_);
  for (int ms : ICONA_DOPO_MS) {
    QTimer::singleShot(ms, root_, [this] { applica_icona(root_); });
  }
  // Appearance first: the content is built at the scale it decides.
  applica_aspetto();
  costruisci();
  // The page asked for by the environment, when it names one.
  if (const char* pagina = std::getenv("VOCARA_PAGINA"); pagina && e_pagina(pagina)) {
    mostra_pagina(pagina);
  }
  // The catalogue refresh. The thread reaches the window only through the action queue; the
  // window lives until the process ends (esegui_interfaccia never destroys it).
  if (servizi_.aggiorna_catalogo) {
    std::thread([this, aggiorna = servizi_.aggiorna_catalogo] {
      try {
        if (aggiorna()) metti_azione(Azione::parola("opzioni_aggiornate"));
      } catch (...) {
        // A failed refresh is silent: the cached or built-in lists stay in use.
      }
    }).detach();
  }
  // The selection watcher runs where the system has a selection reader (Windows); its reports come
  // back through the action queue.
  osservatore_ = std::make_unique<platform::selezione::Osservatore>(
      [this](const std::string& testo) { metti_azione(Azione::di("selezione", testo)); });
  osservatore_->avvia();
  crea_tray();
  // When another window comes to the front the floating ones are raised at the next tick (the
  // hook exists on Windows only).
  platform::finestre::installa_hook_primo_piano([this] { flottanti_.rialza_presto(); });
  if (!nel_tray) {
    root_->show();
    // The first start presents the program, once the main window has settled. A start in the
    // tray (at login) leaves it for the next start the user makes.
    if (!config_.flag("presentazione_vista", false)) {
      QTimer::singleShot(logica::presentazione::PRESENTAZIONE_DOPO_MS, this,
                         [this] { apri_presentazione(); });
    }
  }
  // The heartbeat.
  presenza_->aggiungi_passi(poll_);
  poll_.aggiungi_passo(OrdinePasso::tieni_sopra, "tieni_sopra",
                       [this] { flottanti_.tieni_sopra(); });
  poll_.aggiungi_passo(OrdinePasso::sorveglia_schermo, "sorveglia_schermo",
                       [this] { aspetto_.sorveglia_schermo(root_); });
  poll_.avvia();
}

Finestra::~Finestra() {
  // The controller outlives the window: its lines go back to standard output.
  app_.collega({});
  delete presentazione_;
  if (osservatore_) osservatore_->ferma();
  tray_.reset();
  if (root_) {
    root_->permetti_chiusura();
    delete root_;
  }
}

void Finestra::registra_azioni() {
  poll_.su_log = [this](const std::string& riga) { registro_.inserisci(riga); };
  poll_.su_toast = [this](const std::string& testo) { mostra_toast(testo); };
  poll_.su_chiave_config = [this](const std::string& chiave, const config::Json& codice) {
    imposta_chiave(chiave, codice);
  };
  poll_.gestisci("apri", [this](const config::Json&) { apri(); });
  poll_.gestisci("esci", [this](const config::Json&) { esci(); });
  poll_.gestisci("detta", [this](const config::Json&) { commuta_dettatura(); });
  poll_.gestisci("aggiornamento", [this](const config::Json&) { aggiornamento_.mostra(); });
  poll_.gestisci("barra", [this](const config::Json&) { presenza_->commuta_barra(); });
  poll_.gestisci("ricostruisci", [this](const config::Json&) { ricostruisci(); });
  poll_.gestisci("opzioni_aggiornate", [this](const config::Json&) { salva(); });
  poll_.gestisci("selezione", [this](const config::Json& testo) {
    selezione_ = testo.is_string() ? testo.get<std::string>() : std::string();
    presenza_->nuova_selezione(selezione_);
  });
}

int Finestra::avvia() {
  return QApplication::exec();
}

void Finestra::avviso_barra(std::string messaggio, std::optional<double> durata_s,
                            std::function<void()> al_click) {
  presenza_->avviso(std::move(messaggio), durata_s, std::move(al_click));
}

void Finestra::salva() {
  try {
    if (servizi_.salva_config) servizi_.salva_config(config_);
  } catch (const std::exception& e) {
    log("[CONFIG] Impossibile salvare la configurazione: " + errori::descrivi(e));
  }
}

void Finestra::imposta_chiave(const std::string& chiave, const config::Json& codice) {
  if (chiave == "barra_flottante" && codice.is_boolean()) {
    presenza_->imposta_barra(codice.get<bool>());
    return;
  }
  config_.imposta(chiave, codice);
  salva();
  // The tray reads the configuration each time its menus open, so its marks follow already; the
  // bar's chips follow here, and whoever listens to the bar's synchronisation with them.
  presenza_->sincronizza_menu();
}

void Finestra::apri() {
  if (!root_) return;
  root_->showNormal();
  root_->raise();
  root_->activateWindow();
}

void Finestra::riduci_nel_tray() {
  if (!root_) return;
  if (tray_ && tray_->visibile()) {
    root_->hide();
  } else {
    // No tray icon to bring it back (no tray host on this desktop): hiding would leave the window
    // unreachable, so it goes to the task bar instead.
    root_->showMinimized();
  }
}

void Finestra::chiudi_finestra() {
  if (tray_ && tray_->visibile()) {
    riduci_nel_tray();
  } else {
    // Without a tray icon the window is the only way to the program and the only way out of it.
    // Through the action queue: the window cannot be destroyed inside its own close event.
    metti_azione(Azione::parola("esci"));
  }
}

void Finestra::esci() {
  // Settings changed in memory only (the active providers aligned at start) are not lost.
  salva();
  // The selection watcher exists on Windows only; the tray icon goes first, then the windows.
  if (osservatore_) osservatore_->ferma();
  if (tray_) tray_->ferma();
  presenza_->chiudi_tutto();
  tray_.reset();
  if (root_) {
    root_->permetti_chiusura();
    root_->close();
    delete root_;
  }
  QCoreApplication::quit();
}

void Finestra::applica_icona(QWidget* finestra) {
  if (!finestra) return;
  static const QIcon icona = [] {
    QIcon i(QString::fromStdString(percorso_risorsa("logo_tray.png").string()));
    if (platform::WINDOWS) i.addFile(QString::fromStdString(percorso_risorsa("logo.ico").string()));
    return i;
  }();
  if (!icona.isNull()) finestra->setWindowIcon(icona);
}

void Finestra::applica_aspetto() {
  aspetto_.applica(root_);
}

void Finestra::apri_presentazione() {
  if (config_.flag("presentazione_vista", false) || presentazione_) return;
  // Remembered before it opens: a program closed badly while it plays never shows it again.
  config_.imposta("presentazione_vista", true);
  salva();
  Presentazione::Collegamenti c;
  // As the tray's "Start dictation": the next tick starts it, into the program that has the focus.
  c.prova = [this] { metti_azione(Azione::parola("detta")); };
  c.flottante = [this](QWidget* w) { flottanti_.registra(w); };
  presentazione_ = new Presentazione(config_.testo("hotkey_dettatura", "shift+windows"),
                                     aspetto_.area_lavoro(root_), std::move(c));
  log("[PRESENTAZIONE] Aperta; la configurazione la segna come vista");
}

void Finestra::costruisci() {
  mappe_ = costruisci_mappe(config_);
  auto* contenitore = new QWidget(root_);
  contenitore->setObjectName(QStringLiteral("contenitore"));
  contenitore_ = contenitore;
  auto* griglia = new QGridLayout(contenitore);
  griglia->setContentsMargins(0, 0, 0, 0);
  griglia->setSpacing(0);
  rail_ = new Rail(contenitore);
  rail_->aggiorna_etichetta_tema(Tema::istanza().scuro());
  griglia->addWidget(rail_, 0, 0);
  auto* area = new QWidget(contenitore);
  area->setObjectName(QStringLiteral("area_pagine"));
  area->setAttribute(Qt::WA_StyledBackground);
  pila_pagine_ = new QStackedLayout(area);
  griglia->addWidget(area, 0, 1);
  griglia->setColumnStretch(1, 1);
  griglia->setRowStretch(0, 1);

  costruisci_pagine(area);

  connect(rail_, &Rail::pagina_scelta, this, [this](const std::string& k) { mostra_pagina(k); });
  connect(rail_, &Rail::tema_chiesto, this, &Finestra::commuta_tema);
  connect(rail_, &Rail::lingua_scelta, this, &Finestra::cambia_lingua_ui);
  connect(rail_, &Rail::aggiornamenti_chiesti, this, &Finestra::controlla_aggiornamenti);
  root_->layout()->addWidget(contenitore);
  // A rebuild happens with the window on screen: the new content shows at once, not a cycle later.
  contenitore->show();
  mostra_pagina(pagina_attiva_.empty() ? std::string_view("nav_home") : pagina_attiva_);
  // The bar speaks the new language and takes the new scale too.
  presenza_->crea_barra();
}

// Each page receives what it may read and do as its own struct of functions, built here from the
// controller and the services: a page never holds the controller itself.
void Finestra::costruisci_pagine(QWidget* area) {
  pagine_.clear();
  const auto aggiungi = [&](std::string_view chiave, Pagina* p) {
    p->setObjectName(q(chiave));
    pila_pagine_->addWidget(p);
    pagine_.emplace(std::string(chiave), p);
  };
  aggiungi("nav_home", new PaginaHome(area));
  aggiungi("nav_diario", new PaginaDiario(area));
  aggiungi("nav_dizionario", new PaginaDizionario(area));
  aggiungi("nav_assistenza", new PaginaAssistenza(area));
  aggiungi("nav_account", new PaginaAccount(area));
  aggiungi("nav_impostazioni", new PaginaImpostazioni(area));
}

void Finestra::distruggi_contenuto() {
  if (!contenitore_) return;
  // The rail's own signal may be what brought us here: the old content goes once that returns.
  contenitore_->hide();
  root_->layout()->removeWidget(contenitore_);
  contenitore_->deleteLater();
  contenitore_ = nullptr;
  rail_ = nullptr;
  pila_pagine_ = nullptr;
  pagine_.clear();
}

Pagina* Finestra::pagina(std::string_view chiave) const {
  const auto it = pagine_.find(chiave);
  return it == pagine_.end() ? nullptr : it->second;
}

void Finestra::mostra_pagina(std::string_view chiave) {
  Pagina* p = pagina(chiave);
  if (!p) return;
  pagina_attiva_ = std::string(chiave);
  p->aggiorna();
  pila_pagine_->setCurrentWidget(p);
  rail_->segna_attiva(chiave);
}

void Finestra::ricostruisci() {
  distruggi_contenuto();
  costruisci();
  applica_aspetto();
}

void Finestra::cambia_lingua_ui(const std::string& nativo) {
  const std::string* codice = codice_di(mappe_.ui, nativo);
  const std::string lingua = codice ? *codice : std::string("it");
  config_.imposta("lingua_ui", lingua);
  salva();
  traduzioni::imposta_lingua(lingua);
  applica_font_lingua(traduzioni::lingua_corrente());
  distruggi_contenuto();
  // The tray menu speaks the language it was built in: a new icon replaces the old one.
  try {
    if (tray_) tray_->ferma();
  } catch (...) {
  }
  tray_.reset();
  costruisci();
  crea_tray();
  applica_aspetto();
  log(traduzioni::t("lingua_ui") + ": " + nativo);
}

void Finestra::commuta_tema() {
  const bool scuro = !Tema::istanza().scuro();
  config_.imposta("tema", scuro ? "scuro" : "chiaro");
  salva();
  Tema::istanza().imposta(scuro);
  if (rail_) rail_->aggiorna_etichetta_tema(scuro);
}

void Finestra::collega_controllo() {
  app_.collega({[this](const std::string& riga) { log(riga); },
                [this](const std::string& testo) { toast(testo); },
                [this](const std::string& testo, std::optional<double> durata_s,
                       std::function<void()> al_click) {
                  avviso_barra(testo, durata_s, std::move(al_click));
                }});
}

void Finestra::commuta_dettatura() {
  presenza_->commuta_dettatura();
}

// The bar receives what it may read and do as a struct of functions built here.
void Finestra::crea_presenza() {
  ComandiBarra c;
  c.stato = [this] { return app_.stato_indicatore(); };
  c.registrazione_attiva = [this] { return app_.registrazione_attiva(); };
  c.connessa = [this] { return app_.connessa(); };
  c.inizio_pressione = [this] { app_.inizio_pressione(); };
  c.fine_pressione = [this] { app_.fine_pressione(); };
  c.annulla_registrazione = [this] { app_.annulla_registrazione(); };
  c.annulla_elaborazione = [this] { app_.annulla_elaborazione(); };
  c.riprova_dettatura = [this] { app_.riprova_dettatura(); };
  c.scarta_riprova = [this] { app_.scarta_riprova(); };
  c.incolla = [this](const std::string& testo) { app_.incolla(testo); };
  c.storia = [this] { return app_.storia(); };
  c.microfoni = [this] {
    return servizi_.microfoni ? servizi_.microfoni() : std::vector<std::string>{};
  };
  c.applica_alla_selezione = [this](const std::string& testo) {
    app_.applica_alla_selezione(testo);
  };
  // A choice takes the same road as the tray's: the configuration-key form of an action.
  c.scegli = [this](const std::string& chiave, const config::Json& codice) {
    metti_azione(Azione::di(chiave, codice));
  };
  c.copia = [this](const std::string& testo) { copia_negli_appunti(testo); };
  c.mostra_finestra = [this](std::string_view pagina) { mostra_finestra(pagina); };
  c.mappe = [this]() -> const MappeMenu& { return mappe_; };
  c.log = [this](const std::string& riga) { log(riga); };
  c.toast = [this](const std::string& testo) { toast(testo); };
  c.salva_config = [this] { salva(); };
  c.area_lavoro = [this] { return aspetto_.area_lavoro(root_); };
  presenza_ = std::make_unique<PresenzaBarra>(config_, std::move(c), flottanti_);
}

void Finestra::mostra_finestra(std::string_view pagina) {
  apri();
  if (!pagina.empty()) mostra_pagina(pagina);
}

void Finestra::copia_negli_appunti(const std::string& testo) {
  if (QClipboard* appunti = QGuiApplication::clipboard()) appunti->setText(q(testo));
  mostra_toast(traduzioni::t("copiato"));
}

void Finestra::controlla_aggiornamenti() {
  if (!servizi_.controlla_aggiornamenti) return;
  mostra_toast(traduzioni::t("agg_corso"));
  // The answer comes from another thread: toasts and the log line go through the queues.
  servizi_.controlla_aggiornamenti(
      [this](const std::string& versione, const std::filesystem::path& percorso,
             const std::string& sha256) {
        aggiornamento_pronto({versione, percorso, sha256});
      },
      [this](const std::string& esito) {
        toast(traduzioni::t(esito == "ultima" ? "agg_ultima" : "agg_errore"));
      });
}

void Finestra::mostra_toast(const std::string& testo) {
  gui::mostra_toast(q(testo), flottanti_);
}

void Finestra::crea_tray() {
  IconaTray::Collegamenti c;
  c.metti_azione = [this](Azione a) { metti_azione(std::move(a)); };
  c.registrazione_attiva = [this] { return app_.registrazione_attiva(); };
  c.mappa_stile = [this]() -> const Mappa& { return mappe_.stile; };
  tray_ = std::make_unique<IconaTray>(config_, mappe_, std::move(c));
  if (!tray_->avvia() && !tray_assente_segnalato_) {
    tray_assente_segnalato_ = true;
    log("[TRAY] Nessuna area di notifica su questo desktop: niente icona nel tray; Vocara resta "
        "raggiungibile dalla finestra principale, e chiuderla chiude il programma");
  }
}

}  // namespace vocara::gui
