#include "gui/finestra.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QIcon>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>

#include "account/accesso_google.h"
#include "account/assistenza.h"
#include "account/avviso.h"
#include "account/servizio.h"
#include "core/errori.h"
#include "core/indirizzi.h"
#include "core/rete.h"
#include "core/utf8.h"
#include "core/versione.h"
#include "dettatura/app_dettatura.h"
#include "dettatura/opzioni_correnti.h"
#include "gui/barra/stile_barra.h"
#include "gui/dialogo_avviso.h"
#include "gui/finestra_account.h"
#include "gui/finestra_registro.h"
#include "gui/font.h"
#include "gui/logica/accessibilita.h"
#include "gui/logica/accesso.h"
#include "gui/logica/assistenza.h"
#include "gui/logica/provider.h"
#include "gui/logica/vetrina.h"
#include "gui/pagine/pagina_account.h"
#include "gui/pagine/pagina_assistenza.h"
#include "gui/pagine/pagina_diario.h"
#include "gui/pagine/pagina_dizionario.h"
#include "gui/pagine/pagina_home.h"
#include "gui/pagine/pagina_impostazioni.h"
#include "gui/rail.h"
#include "gui/risorse.h"
#include "gui/tastiera.h"
#include "gui/tema.h"
#include "gui/testi.h"
#include "gui/toast.h"
#include "gui/tray.h"
#include "platform/debuglog.h"
#include "platform/finestre.h"
#include "platform/processi.h"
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
  installa_tastiera_accessibile();
  salvataggio_dizionario_ = std::make_unique<SalvataggioDizionario>(
      lavori_,
      [this](const std::vector<std::string>& parole) { return app_.salva_dizionario(parole); },
      [this](std::size_t parole, bool nel_cloud, const std::string& errore) {
        metti_azione(Azione::di("vocab_esito", {{"parole", parole},
                                                {"nel_cloud", nel_cloud},
                                                {"connesso", app_.usa_servizio()},
                                                {"errore", errore}}));
      });
  elenchi_ = std::make_shared<modelli::CacheElenchi>(servizi_.file_elenchi_modelli);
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
  // The catalogue refresh. The thread reaches the window only through the action queue.
  if (servizi_.aggiorna_catalogo) {
    lavori_.avvia([this, aggiorna = servizi_.aggiorna_catalogo] {
      try {
        if (aggiorna()) metti_azione(Azione::parola("opzioni_aggiornate"));
      } catch (...) {
        // A failed refresh is silent: the cached or built-in lists stay in use.
      }
    });
  }
  if (servizi_.chiedi_avviso) {
    chiedi_avviso();
    timer_avviso_.setInterval(RICONTROLLO_AVVISO_MS);
    connect(&timer_avviso_, &QTimer::timeout, this, &Finestra::chiedi_avviso);
    timer_avviso_.start();
  }
  // The selection watcher runs where the system has a selection reader (Windows, X11); its reports
  // come back through the action queue. It reads only while the bar tells it that a rewrite could
  // be offered.
  osservatore_ = std::make_unique<platform::selezione::Osservatore>(
      [this](const std::string& testo) { metti_azione(Azione::di("selezione", testo)); });
  osservatore_->avvia();
  crea_tray();
  // When another window comes to the front the floating ones are raised at the next tick (the
  // hook exists on Windows only).
  platform::finestre::installa_hook_primo_piano([this] {
    flottanti_.rialza_presto();
    poll_.sveglia();
  });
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
  stato_annunciato_ = app_.stato_indicatore();
  incollati_visti_ = app_.testi_incollati();
  poll_.aggiungi_passo(OrdinePasso::indicatore, "annunci", [this] { annuncia_dettatura(); });
  poll_.aggiungi_passo(OrdinePasso::tieni_sopra, "tieni_sopra",
                       [this] { flottanti_.tieni_sopra(); });
  poll_.aggiungi_passo(OrdinePasso::sorveglia_schermo, "sorveglia_schermo",
                       [this] { aspetto_.sorveglia_schermo(root_); });
  poll_.aggiungi_passo(OrdinePasso::indicatore, "riprova_home", [this] {
    if (auto* home = qobject_cast<PaginaHome*>(pagina("nav_home")))
      home->mostra_riprova(app_.stato_indicatore() == dettatura::Stato::riprova);
  });
  poll_.aggiungi_passo(OrdinePasso::pulsante_rec, "microfono_assistenza", [this] {
    if (PaginaAssistenza* p = pagina_assistenza())
      p->aggiorna_microfono(app_.registrazione_attiva());
  });
  // A dictation under way is followed at the short pace (the bar's button, the indicator); its
  // start and end wake the loop through the controller's hook.
  poll_.veglia("dettatura", [this] {
    const dettatura::Stato s = app_.stato_indicatore();
    return s == dettatura::Stato::rec || s == dettatura::Stato::lavoro ||
           app_.registrazione_attiva();
  });
  poll_.sveglia_al_puntatore();
  poll_.avvia();
}

Finestra::~Finestra() {
  // A worker still running reaches the window through its queues: it ends first.
  lavori_.attendi(ATTESA_LAVORI_S);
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
  poll_.gestisci("riprova", [this](const config::Json&) { app_.riprova_dettatura(); });
  poll_.gestisci("scarta", [this](const config::Json&) { app_.scarta_riprova(); });
  poll_.gestisci("aggiornamento", [this](const config::Json&) { aggiornamento_.mostra(); });
  poll_.gestisci("barra", [this](const config::Json&) { presenza_->commuta_barra(); });
  poll_.gestisci("ricostruisci", [this](const config::Json&) { ricostruisci(); });
  poll_.gestisci("opzioni_aggiornate", [this](const config::Json&) { salva(); });
  // Once: a user who declined the desktop's question is not told again at every login; Settings
  // keeps the explanation.
  poll_.gestisci("scorciatoia_non_legata", [this](const config::Json&) {
    if (config_.flag("avviso_scorciatoia_visto", false)) return;
    config_.imposta("avviso_scorciatoia_visto", true);
    salva();
    mostra_toast(traduzioni::t("toast_scorciatoia_non_legata"));
  });
  poll_.gestisci("selezione", [this](const config::Json& testo) {
    selezione_ = testo.is_string() ? testo.get<std::string>() : std::string();
    presenza_->nuova_selezione(selezione_);
  });
  // Results of the pages' background work. Pages are rebuilt with the language and the scale:
  // each result goes to the page on screen now, if it still exists.
  poll_.gestisci("vetrina", [this](const config::Json& contenuto) {
    if (auto* home = qobject_cast<PaginaHome*>(pagina("nav_home")))
      home->disegna_vetrina(contenuto_da_json(contenuto));
  });
  poll_.gestisci("microfoni", [this](const config::Json& nomi) {
    auto* imp = qobject_cast<PaginaImpostazioni*>(pagina("nav_impostazioni"));
    if (!imp) return;
    std::vector<std::string> elenco;
    if (nomi.is_array()) {
      for (const config::Json& n : nomi) {
        if (n.is_string()) elenco.push_back(n.get<std::string>());
      }
    }
    imp->mostra_microfoni(elenco);
  });
  poll_.gestisci("modelli_elencati", [this](const config::Json& esito) {
    const std::string provider = esito.value("provider", std::string());
    elenchi_in_corso_.erase(provider);
    if (const std::string errore = esito.value("errore", std::string()); !errore.empty()) {
      log("[MODELLI] Elenco dei modelli di " + nome_provider(provider) +
          " non disponibile: " + errore);
      return;
    }
    if (auto* imp = qobject_cast<PaginaImpostazioni*>(pagina("nav_impostazioni")))
      imp->mostra_modelli();
  });
  poll_.gestisci("vocab_esito", [this](const config::Json& esito) {
    auto* diz = qobject_cast<PaginaDizionario*>(pagina("nav_dizionario"));
    if (!diz) return;
    diz->esito_salvataggio(esito.value("parole", std::size_t{0}), esito.value("nel_cloud", false),
                           esito.value("connesso", false), esito.value("errore", std::string()));
  });
  poll_.gestisci("dizionario_unito", [this](const config::Json&) {
    if (auto* diz = qobject_cast<PaginaDizionario*>(pagina("nav_dizionario"))) diz->unione();
  });
  // The history is read after the window is built: the page on screen (History, Home's count)
  // shows it once it is there.
  poll_.gestisci("storia_caricata", [this](const config::Json&) {
    // Only the pages that show it: refreshing another one would drop what it is showing (the
    // words a merge just brought to the Dictionary page).
    for (const std::string_view chiave : {"nav_diario", "nav_home"}) {
      if (pagina_attiva_ != chiave) continue;
      if (Pagina* p = pagina(chiave)) p->aggiorna();
    }
  });
  poll_.gestisci("avviso", [this](const config::Json& avviso) { popup_avviso(avviso); });
  // Results of the pages' workers: they go to the page on screen now, which after a rebuild is a
  // new one, or nowhere when there is none.
  poll_.gestisci("accesso_google", [this](const config::Json& esito) {
    if (finestra_account_) finestra_account_->esito_google(esito.value("tentativo", 0LL), esito);
  });
  poll_.gestisci("assist_esito", [this](const config::Json& esito) {
    if (PaginaAssistenza* p = pagina_assistenza()) p->fine_invio(esito);
  });
  poll_.gestisci("assist_lista", [this](const config::Json& lista) {
    if (PaginaAssistenza* p = pagina_assistenza()) p->disegna_richieste(lista);
  });
  poll_.gestisci("assist_risposta", [this](const config::Json& errore) {
    if (PaginaAssistenza* p = pagina_assistenza())
      p->fine_risposta(errore.is_string() ? errore.get<std::string>() : std::string());
  });
}

void Finestra::apri_nel_browser(const std::string& indirizzo) {
  if (servizi_.apri_browser) {
    servizi_.apri_browser(indirizzo);
  } else {
    platform::apri_nel_browser(indirizzo);
  }
}

void Finestra::mostra_servizio(QWidget* finestra) {
  applica_icona(finestra);
  finestra->show();
  finestra->raise();
  finestra->activateWindow();
  // The toolkit may put its own icon back after the window appears.
  QTimer::singleShot(ICONA_SERVIZIO_DOPO_MS, finestra,
                     [this, finestra] { applica_icona(finestra); });
}

int Finestra::avvia() {
  return QApplication::exec();
}

void Finestra::avviso_barra(std::string messaggio, std::optional<double> durata_s,
                            std::function<void()> al_click) {
  presenza_->avviso(std::move(messaggio), durata_s, std::move(al_click));
  // Any thread: the bar shows it at the next tick, which a resting loop brings forward.
  poll_.sveglia();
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
  config_.con_blocco([&](config::Json&) {
    config_.imposta(chiave, codice);
    // A mode that takes no style leaves the style neutral, whichever menu chose the mode.
    if (chiave == "modalita" && codice.is_string() &&
        !dettatura::con_stile(config_, codice.get<std::string>())) {
      config_.imposta("stile", "");
    }
  });
  salva();
  sincronizza_menu();
}

void Finestra::sincronizza_menu() {
  // The tray reads the configuration each time its menus open, so its marks follow already.
  for (auto& [chiave, p] : pagine_) {
    if (p) p->sincronizza();
  }
  // The bar's chips follow here, and whoever listens to the bar's synchronisation with them.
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

void Finestra::annuncia_dettatura() {
  const dettatura::Stato ora = app_.stato_indicatore();
  const std::uint64_t incollati = app_.testi_incollati();
  const std::string detto =
      annuncio_dettatura(stato_annunciato_, ora, incollati != incollati_visti_);
  stato_annunciato_ = ora;
  incollati_visti_ = incollati;
  annunciatore_.annuncia(q(detto));
}

void Finestra::apri_presentazione() {
  if (config_.flag("presentazione_vista", false) || presentazione_) return;
  // Remembered before it opens: a program closed badly while it plays never shows it again.
  config_.imposta("presentazione_vista", true);
  salva();
  Presentazione::Collegamenti c;
  // As the tray's "Start dictation": the next tick starts it, into the program that has the focus.
  c.prova = [this] { metti_azione(Azione::parola("detta")); };
  // It takes the keyboard while the main window is the active one, and goes when it is put away.
  c.finestra = root_;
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
  aggiungi("nav_home", new PaginaHome(area, funzioni_home()));
  aggiungi("nav_diario", new PaginaDiario(area, funzioni_diario()));
  aggiungi("nav_dizionario", new PaginaDizionario(area, funzioni_dizionario()));

  FunzioniAssistenza assistenza;
  assistenza.connesso = [this] { return !config_.testo_in("/account/token").empty(); };
  assistenza.email_account = [this] { return config_.testo_in("/account/email"); };
  assistenza.righe_log = [this] { return registro_.righe(); };
  assistenza.invia = [this](RichiestaTicket r) { invia_ticket(std::move(r)); };
  assistenza.carica_richieste = [this] { carica_richieste(); };
  assistenza.rispondi = [this](long long numero, std::string testo) {
    rispondi_richiesta(numero, testo);
  };
  assistenza.commuta_dettatura = [this] { commuta_dettatura(); };
  assistenza.toast = [this](std::string testo) { toast(std::move(testo)); };
  assistenza.log = [this](std::string riga) { log(std::move(riga)); };
  aggiungi("nav_assistenza", new PaginaAssistenza(area, std::move(assistenza)));

  FunzioniAccount account;
  account.connesso = [this] { return !config_.testo_in("/account/token").empty(); };
  account.email = [this] { return config_.testo_in("/account/email"); };
  account.apri_accesso = [this] { apri_finestra_account(); };
  account.esci = [this] { esci_account(); };
  aggiungi("nav_account", new PaginaAccount(area, std::move(account)));
  aggiungi("nav_impostazioni", new PaginaImpostazioni(area, funzioni_impostazioni()));
}

FunzioniHome Finestra::funzioni_home() {
  FunzioniHome f;
  f.leggi = [this](std::string_view chiave) { return config_.testo(chiave); };
  f.mappe = [this]() -> const MappeMenu& { return mappe_; };
  f.con_stile = [this](const std::string& modo) { return dettatura::con_stile(config_, modo); };
  f.scegli = [this](const std::string& chiave, const std::string& codice) {
    metti_azione(Azione::di(chiave, codice));
  };
  f.carica_vetrina = [this] { carica_vetrina(); };
  f.dettature = [this] { return static_cast<std::int64_t>(app_.storia().size()); };
  f.apri_account = [this] { mostra_pagina("nav_account"); };
  f.apri_link = [](const std::string& indirizzo) {
    // The address comes from the service: only a web page is opened, nothing else the system
    // could hand an address to.
    const QUrl url(q(indirizzo));
    if (url.isValid() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
      QDesktopServices::openUrl(url);
    }
  };
  f.log = [this](const std::string& riga) { log(riga); };
  f.riprova = [this] { metti_azione(Azione::parola("riprova")); };
  f.scarta = [this] { metti_azione(Azione::parola("scarta")); };
  return f;
}

FunzioniDiario Finestra::funzioni_diario() {
  FunzioniDiario f;
  f.storia = [this] { return app_.storia(); };
  f.svuota = [this] { app_.svuota_storia(); };
  f.copia = [this](const std::string& testo) { copia_negli_appunti(testo); };
  // The report card belongs to the Support page: the entry is handed over with it.
  f.segnala = [this](const storia::Voce& voce) { segnala_dettatura(voce); };
  f.toast = [this](const std::string& testo) { mostra_toast(testo); };
  return f;
}

FunzioniDizionario Finestra::funzioni_dizionario() {
  FunzioniDizionario f;
  f.parole = [this] { return config_.lista_testi("vocabolario"); };
  f.salva = [this](std::vector<std::string> parole) {
    salvataggio_dizionario_->chiedi(std::move(parole));
  };
  f.toast = [this](const std::string& testo) { mostra_toast(testo); };
  f.log = [this](const std::string& riga) { log(riga); };
  return f;
}

FunzioniImpostazioni Finestra::funzioni_impostazioni() {
  FunzioniImpostazioni f;
  f.leggi = [this](std::string_view chiave) { return config_.testo(chiave); };
  f.flag = [this](std::string_view chiave, bool predefinito) {
    return config_.flag(chiave, predefinito);
  };
  f.mappe = [this]() -> const MappeMenu& { return mappe_; };
  f.scegli = [this](const std::string& chiave, const config::Json& valore) {
    metti_azione(Azione::di(chiave, valore));
  };
  f.imposta_hotkey = [this](const std::string& combo) { imposta_hotkey(combo); };
  f.pausa_hotkey = [this](bool pausa) { hotkey_in_pausa_ = pausa; };
  f.chiedi_microfoni = [this](bool rileggi) { chiedi_microfoni(rileggi); };
  f.leggi_autostart = [this] { return servizi_.leggi_autostart && servizi_.leggi_autostart(); };
  f.imposta_autostart = [this](bool acceso) {
    if (servizi_.imposta_autostart) servizi_.imposta_autostart(acceso);
  };
  // After the current signal returns: the page that asked is rebuilt with the rest.
  f.cambia_lingua_ui = [this](const std::string& nativo) {
    QTimer::singleShot(0, this, [this, nativo] { cambia_lingua_ui(nativo); });
  };
  f.imposta_tema = [this](bool scuro) { imposta_tema(scuro); };
  f.tema_scuro = [] { return Tema::istanza().scuro(); };
  f.usa_servizio = [this] { return app_.usa_servizio(); };
  f.email = [this] { return config_.testo_in("/account/email"); };
  f.provider = [this](std::string_view sezione) { return provider(sezione); };
  f.attivo = [this](std::string_view sezione) {
    return sezione == "stt" ? app_.stt_attivo() : app_.llm_attivo();
  };
  f.imposta_attivo = [this](std::string_view sezione, const std::string& nome) {
    if (sezione == "stt") {
      app_.imposta_stt(nome);
      config_.imposta("stt_attivo", nome);
    } else {
      app_.imposta_llm(nome);
      config_.imposta("llm_attivo", nome);
    }
    salva();
  };
  f.imposta_modello = [this](std::string_view sezione, const std::string& nome,
                             const std::string& modello) {
    const std::string puntatore = "/" + std::string(sezione) + "/" + nome + "/modello";
    if (config_.testo_in(puntatore) == modello) return;
    config_.imposta_in(puntatore, modello);
    salva();
    log(app_.descrizione_stato());
  };
  f.chiavi.chiave = [this](std::string_view sezione, const std::string& provider) {
    return config_.testo_in("/" + std::string(sezione) + "/" + provider + "/api_key");
  };
  f.chiavi.imposta = [this](std::string_view sezione, const std::string& provider,
                            const std::string& chiave) {
    imposta_chiave_api(sezione, provider, chiave);
  };
  f.modelli_elencati = [this](std::string_view provider) { return modelli_elencati(provider); };
  f.chiedi_modelli = [this](bool forza) { chiedi_modelli(forza); };
  f.chiavi_cambiate = [this] {
    log(app_.descrizione_stato());
    chiedi_modelli(true);
  };
  f.mostra_pagina = [this](std::string_view chiave) { mostra_pagina(chiave); };
  f.riduci_nel_tray = [this] { riduci_nel_tray(); };
  f.apri_registro = [this] { apri_registro(); };
  if (servizi_.guida_scorciatoia) {
    f.guida_scorciatoia = [this] {
      return servizi_.guida_scorciatoia(config_.testo("hotkey_dettatura", "shift+windows"));
    };
  }
  f.copia = [this](const std::string& testo) { copia_negli_appunti(testo); };
  f.log = [this](const std::string& riga) { log(riga); };
  return f;
}

std::vector<StatoProvider> Finestra::provider(std::string_view sezione) const {
  std::vector<StatoProvider> elenco;
  const config::Json tabella = config_.valore(sezione);
  if (!tabella.is_object()) return elenco;
  for (const auto& [nome, record] : tabella.items()) {
    // "nessuno" stands for no language model and is never chosen.
    if (nome == "nessuno" || !record.is_object()) continue;
    elenco.push_back({nome, !config::campo_testo(record, "api_key").empty(),
                      config::campo_testo(record, "modello")});
  }
  return elenco;
}

void Finestra::imposta_chiave_api(std::string_view sezione, const std::string& provider,
                                  const std::string& chiave) {
  for (const auto& [sez, prov] : destinazioni_chiave(sezione, provider)) {
    const std::string record = "/" + sez + "/" + prov;
    config_.con_blocco([&](config::Json&) {
      // A provider the file lacks starts from its default record, model included.
      if (!config_.valore_in(record).is_object()) {
        const config::Json& predefiniti = config::config_default();
        const config::Json predefinito =
            predefiniti.contains(sez) && predefiniti[sez].contains(prov) ? predefiniti[sez][prov]
                                                                         : config::Json::object();
        config_.imposta_in(record, predefinito);
      }
      config_.imposta_in(record + "/api_key", chiave);
    });
  }
  app_.ricarica_provider();
  salva();
}

void Finestra::imposta_hotkey(const std::string& combo) {
  config_.imposta("hotkey_dettatura", combo);
  salva();
  log(traduzioni::t("hotkey") + ": " + utf8::in_maiuscolo(combo));
  sincronizza_menu();
}

void Finestra::carica_vetrina() {
  if (!app_.usa_servizio()) {
    metti_azione(Azione::di("vetrina", contenuto_a_json(contenuto_locale(false))));
    return;
  }
  // On a worker the window waits for: the answer comes back through the queue.
  lavori_.avvia(
      [this, token = config_.testo_in("/account/token"), lingua = traduzioni::lingua_corrente()] {
        try {
          metti_azione(Azione::di("vetrina", account::vetrina(token, lingua)));
        } catch (...) {
          // Whatever went wrong, the local cards stand in, silently.
          metti_azione(Azione::di("vetrina", contenuto_a_json(contenuto_locale(true))));
        }
      });
}

void Finestra::chiedi_microfoni(bool rileggi) {
  if (!servizi_.microfoni) {
    metti_azione(Azione::di("microfoni", config::Json::array()));
    return;
  }
  // The sound system can take a while to answer, longer still when it starts again: a worker the
  // window waits for before it goes.
  lavori_.avvia([this, elenca = servizi_.microfoni, rileggi] {
    config::Json nomi = config::Json::array();
    try {
      for (const std::string& n : elenca(rileggi)) nomi.push_back(n);
    } catch (...) {
      // A listing failure leaves only the default entry.
    }
    metti_azione(Azione::di("microfoni", std::move(nomi)));
  });
}

std::string Finestra::chiave_provider(std::string_view provider) const {
  // Groq's and OpenAI's key serves both sections; the transcription one is asked first.
  for (const char* sezione : {"stt", "llm"}) {
    const std::string chiave =
        config_.testo_in("/" + std::string(sezione) + "/" + std::string(provider) + "/api_key");
    if (!chiave.empty()) return chiave;
  }
  return {};
}

std::optional<std::vector<std::string>> Finestra::modelli_elencati(
    std::string_view provider) const {
  // Without a key the provider's list is not this user's: the built-in one serves.
  if (chiave_provider(provider).empty()) return std::nullopt;
  return elenchi_->elenco(provider, rete::adesso_s());
}

void Finestra::chiedi_modelli(bool forza) {
  if (app_.usa_servizio() || !servizi_.elenca_modelli) return;
  for (const RigaChiave& riga : CHIAVI_API) {
    const std::string provider(riga.provider);
    if (!modelli::ha_elenco(provider) || elenchi_in_corso_.contains(provider)) continue;
    std::string chiave = chiave_provider(provider);
    if (chiave.empty()) continue;
    if (!forza && elenchi_->elenco(provider, rete::adesso_s())) continue;
    elenchi_in_corso_.insert(provider);
    // On a worker the window waits for; the list goes into the cache there, and only the news of
    // it comes back through the queue. The key stays in the request's header.
    lavori_.avvia([this, elenca = servizi_.elenca_modelli, elenchi = elenchi_, provider,
                   chiave = std::move(chiave)] {
      config::Json esito = {{"provider", provider}};
      try {
        elenchi->memorizza(provider, elenca(provider, chiave), rete::adesso_s());
      } catch (const std::exception& e) {
        esito["errore"] = errori::descrivi(e);
      }
      metti_azione(Azione::di("modelli_elencati", std::move(esito)));
    });
  }
}

void Finestra::copia_negli_appunti(const std::string& testo) {
  if (QClipboard* appunti = QGuiApplication::clipboard()) appunti->setText(q(testo));
  mostra_toast(traduzioni::t("copiato"));
}

FinestraRegistro* Finestra::apri_registro() {
  if (finestra_registro_) {
    finestra_registro_->showNormal();
    finestra_registro_->raise();
    finestra_registro_->activateWindow();
    return finestra_registro_;
  }
  auto* finestra = new FinestraRegistro(
      registro_, [this](const std::string& testo) { copia_negli_appunti(testo); }, root_);
  finestra_registro_ = finestra;
  applica_icona(finestra);
  QTimer::singleShot(ICONA_DOPO_MS[0], finestra, [this, finestra] { applica_icona(finestra); });
  finestra->show();
  return finestra;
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
  return it == pagine_.end() ? nullptr : it->second.data();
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
  // The menu that had the focus went with the old content: the keyboard stays where the user was,
  // on the language menu, now in its new language, instead of nowhere.
  if (rail_) rail_->menu_lingua()->setFocus(Qt::OtherFocusReason);
  log(traduzioni::t("lingua_ui") + ": " + nativo);
}

void Finestra::commuta_tema() {
  imposta_tema(!Tema::istanza().scuro());
}

void Finestra::imposta_tema(bool scuro) {
  config_.imposta("tema", scuro ? "scuro" : "chiaro");
  salva();
  Tema::istanza().imposta(scuro);
  if (rail_) rail_->aggiorna_etichetta_tema(scuro);
  // The Settings switch follows the rail's button, and the other way round.
  sincronizza_menu();
}

void Finestra::collega_controllo() {
  app_.collega({[this](const std::string& riga) { log(riga); },
                [this](const std::string& testo) { toast(testo); },
                [this](const std::string& testo, std::optional<double> durata_s,
                       std::function<void()> al_click) {
                  avviso_barra(testo, durata_s, std::move(al_click));
                },
                [this] { metti_azione(Azione::parola("dizionario_unito")); },
                [this] { metti_azione(Azione::parola("storia_caricata")); },
                [this] { poll_.sveglia(); }});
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
    return servizi_.microfoni ? servizi_.microfoni(false) : std::vector<std::string>{};
  };
  c.applica_alla_selezione = [this](const std::string& testo) {
    app_.applica_alla_selezione(testo);
  };
  c.selezione_offribile = [this](bool possibile) {
    if (osservatore_) osservatore_->offri(possibile);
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

void Finestra::controlla_aggiornamenti() {
  if (!servizi_.controlla_aggiornamenti) return;
  mostra_toast(traduzioni::t("agg_corso"));
  // The answer comes from another thread: toasts and the log line go through the queues.
  servizi_.controlla_aggiornamenti(
      [this](const std::string& versione, const std::filesystem::path& percorso,
             const std::string& sha256) {
        aggiornamento_pronto({versione, percorso, sha256});
      },
      [this](const std::string& esito, const std::string& motivo) {
        if (esito != "ultima") log("[AGGIORNAMENTO] Controllo non riuscito: " + motivo);
        toast(traduzioni::t(esito == "ultima" ? "agg_ultima" : "agg_errore"));
      });
}

void Finestra::mostra_toast(const std::string& testo) {
  if (platform::debuglog::attivo()) platform::debuglog::log("TOAST", testo);
  gui::mostra_toast(q(testo), flottanti_);
}

void Finestra::crea_tray() {
  IconaTray::Collegamenti c;
  c.metti_azione = [this](Azione a) { metti_azione(std::move(a)); };
  c.registrazione_attiva = [this] { return app_.registrazione_attiva(); };
  c.in_attesa = [this] { return app_.stato_indicatore() == dettatura::Stato::riprova; };
  c.mappa_stile = [this]() -> const Mappa& { return mappe_.stile; };
  tray_ = std::make_unique<IconaTray>(config_, mappe_, std::move(c));
  if (!tray_->avvia() && !tray_assente_segnalato_) {
    tray_assente_segnalato_ = true;
    log("[TRAY] Nessuna area di notifica su questo desktop: niente icona nel tray; Vocara resta "
        "raggiungibile dalla finestra principale, e chiuderla chiude il programma");
  }
}

FinestraAccount* Finestra::finestra_account() const {
  return finestra_account_;
}

DialogoAvviso* Finestra::dialogo_avviso() const {
  return dialogo_avviso_;
}

PaginaAssistenza* Finestra::pagina_assistenza() const {
  return qobject_cast<PaginaAssistenza*>(pagina("nav_assistenza"));
}

void Finestra::segnala_dettatura(const storia::Voce& voce) {
  mostra_pagina("nav_assistenza");
  if (PaginaAssistenza* p = pagina_assistenza()) p->segnala_dettatura(voce);
}

void Finestra::apri_assistenza() {
  apri();
  mostra_pagina("nav_assistenza");
}

// --- account ---------------------------------------------------------------------------------

void Finestra::apri_finestra_account() {
  if (finestra_account_) {
    finestra_account_->raise();
    finestra_account_->activateWindow();
    return;
  }
  FunzioniAccesso f;
  f.email_configurata = [this] { return config_.testo_in("/account/email"); };
  f.accedi = [](const std::string& email, const std::string& password) {
    return account::accedi(email, password);
  };
  f.registra = [](const std::string& email, const std::string& password, const std::string& nome,
                  const std::string& cognome) {
    return account::registra(email, password, nome, cognome);
  };
  f.avvia_google = [this] { return avvia_google(); };
  f.apri_recupero = [this] { apri_nel_browser(indirizzo_recupero(indirizzi::url_sito())); };
  f.concludi = [this](const std::string& token, const std::string& email) {
    concludi_accesso(token, email);
  };
  f.esci = [this] { esci_account(); };
  f.log = [this](const std::string& riga) { log(riga); };
  std::optional<std::string> email_connessa;
  if (!config_.testo_in("/account/token").empty()) {
    email_connessa = config_.testo_in("/account/email");
  }
  auto* finestra = new FinestraAccount(root_, std::move(f), email_connessa);
  finestra_account_ = finestra;
  mostra_servizio(finestra);
}

long long Finestra::avvia_google() {
  const long long tentativo = ++tentativi_google_;
  lavori_.avvia([this, tentativo] {
    config::Json esito = {{"tentativo", tentativo}, {"ok", false}};
    try {
      account::OpzioniGoogle opzioni;
      opzioni.apri_browser = [this](const std::string& indirizzo) { apri_nel_browser(indirizzo); };
      const account::AccessoGoogle accesso = account::accedi_google(opzioni);
      esito["ok"] = true;
      esito["token"] = accesso.token;
      esito["email"] = accesso.email;
    } catch (const std::exception& e) {
      log(std::string("[ACCOUNT] ") + e.what());
    }
    metti_azione(Azione::di("accesso_google", esito));
  });
  return tentativo;
}

void Finestra::concludi_accesso(const std::string& token, const std::string& email) {
  config_.con_blocco([&](config::Json&) {
    // A sign-in that brings no address keeps the one the user typed last time.
    if (!email.empty()) config_.imposta_in("/account/email", email);
    config_.imposta_in("/account/token", token);
  });
  salva();
  log("[ACCOUNT] Accesso eseguito.");
  lavori_.avvia([this] {
    // The account's words and the local ones merged, then the service route; both silent.
    app_.sincronizza_dizionario();
    app_.ricarica_provider();
    log(app_.descrizione_stato());
    metti_azione(Azione::parola("ricostruisci"));
  });
}

void Finestra::esci_account() {
  config_.imposta_in("/account/token", "");
  salva();
  app_.ricarica_provider();
  log(app_.descrizione_stato());
  ricostruisci();
}

// --- service notices -------------------------------------------------------------------------

void Finestra::chiedi_avviso() {
  if (!servizi_.chiedi_avviso) return;
  lavori_.avvia([this, chiedi = servizi_.chiedi_avviso, lingua = traduzioni::lingua_corrente()] {
    if (auto avviso = chiedi(lingua)) metti_azione(Azione::di("avviso", *avviso));
  });
}

void Finestra::popup_avviso(const config::Json& avviso) {
  if (!avviso.is_object()) return;
  if (dialogo_avviso_) {
    // A blocking notice comes back at every ask: the one on screen is that very notice.
    if (dialogo_avviso_->avviso().value("id", config::Json()) == avviso.value("id", config::Json()))
      return;
    // A newer notice replaces the one on screen, which stays unread.
    delete dialogo_avviso_.data();
  }
  FunzioniAvviso f;
  f.apri_link = [this](const std::string& indirizzo) { apri_nel_browser(indirizzo); };
  f.segna_letto = [this, avviso] {
    avviso::segna_letto(config_, avviso);
    salva();
  };
  auto* dialogo = new DialogoAvviso(root_, avviso, std::move(f));
  dialogo_avviso_ = dialogo;
  mostra_servizio(dialogo);
}

// --- support ---------------------------------------------------------------------------------

void Finestra::invia_ticket(RichiestaTicket richiesta) {
  // Whatever the message, the log excerpt or the reported dictation hold, no credential of the
  // configuration leaves with the ticket.
  const std::vector<std::string> segreti = segreti_della_config(config_.copia());
  richiesta.messaggio = senza_segreti(std::move(richiesta.messaggio), segreti);
  if (richiesta.dettatura) {
    for (auto& campo : richiesta.dettatura->items()) {
      if (campo.value().is_string())
        campo.value() = senza_segreti(campo.value().get<std::string>(), segreti);
    }
  }
  const std::string token = config_.testo_in("/account/token");
  lavori_.avvia([this, richiesta = std::move(richiesta), token] {
    config::Json esito;
    try {
      esito = account::apri_ticket(richiesta.email, richiesta.messaggio, richiesta.categoria,
                                   VERSIONE, token, richiesta.dettatura);
    } catch (const std::exception& e) {
      esito = {{"ok", false}, {"errore", errori::descrivi(e)}};
    }
    metti_azione(Azione::di("assist_esito", esito));
  });
}

void Finestra::carica_richieste() {
  const std::string token = config_.testo_in("/account/token");
  lavori_.avvia([this, token] {
    config::Json lista = config::Json::array();
    try {
      const config::Json risposta = account::richieste_assistenza(token);
      if (risposta.is_object() && risposta.contains("ticket")) lista = risposta["ticket"];
    } catch (const std::exception& e) {
      log("[ASSISTENZA] Elenco non disponibile: " + errori::descrivi(e));
    }
    metti_azione(Azione::di("assist_lista", lista));
  });
}

void Finestra::rispondi_richiesta(long long numero, const std::string& testo) {
  const std::string token = config_.testo_in("/account/token");
  lavori_.avvia([this, numero, testo, token] {
    std::string errore;
    try {
      account::rispondi_assistenza(token, numero, testo);
    } catch (const std::exception& e) {
      errore = errori::descrivi(e);
    }
    metti_azione(Azione::di("assist_risposta", errore));
  });
}

}  // namespace vocara::gui
