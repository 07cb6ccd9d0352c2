#include "gui/finestra.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIcon>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <thread>

#include "core/errori.h"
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
#include "gui/toast.h"
#include "gui/tray.h"
#include "platform/finestre.h"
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

Finestra::Finestra(config::Configurazione& config, ServiziFinestra servizi, bool nel_tray)
    : config_(config),
      servizi_(std::move(servizi)),
      aspetto_([this] {
        // A new multiplier: every size is built again at the new scale.
        if (contenitore_) {
          _distruggi_contenuto();
          _costruisci();
        }
      }),
      aggiornamento_(flottanti_, {servizi_.installa_aggiornamento, servizi_.registra_errore,
                                  [this](std::string riga) { log(std::move(riga)); },
                                  [this](std::string testo) { toast(std::move(testo)); }}) {
  // 1-2. Queues are members; the interface language.
  traduzioni::imposta_lingua(config_.testo("lingua_ui", "en"));
  // 3. Design fonts, before any window exists.
  carica_font_design(percorso_risorsa("fonts"));
  applica_font_lingua(traduzioni::lingua_corrente());
  // 4. Theme.
  Tema::istanza().imposta(config_.testo("tema", "chiaro") == "scuro");
  Tema::istanza().applica();
  _registra_azioni();

  // 6. The main window.
  root_ = new FinestraPrincipale([this] { riduci_nel_tray(); });
  root_->setWindowTitle(QStringLiteral("Vocara"));
  auto* disposizione = new QVBoxLayout(root_);
  disposizione->setContentsMargins(0, 0, 0, 0);
  disposizione->setSpacing(0);
  _applica_icona(root_);
  for (int ms : ICONA_DOPO_MS) {
    QTimer::singleShot(ms, root_, [this] { _applica_icona(root_); });
  }
  // 7-8. Appearance, then the content at the scale it decided.
  _applica_aspetto();
  _costruisci();
  // 10. The page asked for by the environment, when it names one.
  if (const char* pagina = std::getenv("VOCARA_PAGINA"); pagina && e_pagina(pagina)) {
    _mostra_pagina(pagina);
  }
  // 11. The catalogue refresh. The thread reaches the window only through the action queue; the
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
  // 13. The tray icon.
  _crea_tray();
  // 14. Floating windows start with an empty list. When another window comes to the front the
  // floating ones are raised at the next tick (the hook exists on Windows only).
  platform::finestre::installa_hook_primo_piano([this] { flottanti_.rialza_presto(); });
  // 15. Visibility.
  if (!nel_tray) {
    root_->show();
  }
  // 16. The heartbeat.
  poll_.aggiungi_passo(OrdinePasso::tieni_sopra, "_tieni_sopra",
                       [this] { flottanti_.tieni_sopra(); });
  poll_.aggiungi_passo(OrdinePasso::sorveglia_schermo, "_sorveglia_schermo",
                       [this] { aspetto_.sorveglia_schermo(root_); });
  poll_.avvia();
}

Finestra::~Finestra() {
  tray_.reset();
  if (root_) {
    root_->permetti_chiusura();
    delete root_;
  }
}

void Finestra::_registra_azioni() {
  poll_.su_log = [this](const std::string& riga) { registro_.inserisci(riga); };
  poll_.su_toast = [this](const std::string& testo) { _mostra_toast(testo); };
  poll_.su_chiave_config = [this](const std::string& chiave, const config::Json& codice) {
    _imposta_chiave(chiave, codice);
  };
  poll_.gestisci("apri", [this](const config::Json&) { _apri(); });
  poll_.gestisci("esci", [this](const config::Json&) { _esci(); });
  poll_.gestisci("detta", [this](const config::Json&) {
    if (commuta_dettatura) {
      commuta_dettatura();
    } else {
      log("[DETTA] Comando di dettatura ignorato: il controllo della dettatura non e' collegato");
    }
  });
  poll_.gestisci("aggiornamento", [this](const config::Json&) { aggiornamento_.mostra(); });
  poll_.gestisci("ricostruisci", [this](const config::Json&) { _ricostruisci(); });
  poll_.gestisci("opzioni_aggiornate", [this](const config::Json&) { _salva(); });
  poll_.gestisci("selezione", [this](const config::Json& testo) {
    selezione_ = testo.is_string() ? testo.get<std::string>() : std::string();
  });
}

int Finestra::avvia() {
  return QApplication::exec();
}

void Finestra::avviso_barra(std::string messaggio, std::optional<double> durata_s,
                            std::function<void()> al_click) {
  // Until the floating bar exists it is never on screen, and a notice off the bar is a toast: the
  // duration is the toast's own and the click action is dropped, since a toast takes no click.
  (void)durata_s;
  (void)al_click;
  toast(std::move(messaggio));
}

void Finestra::_salva() {
  try {
    if (servizi_.salva_config) servizi_.salva_config(config_);
  } catch (const std::exception& e) {
    log("[CONFIG] Impossibile salvare la configurazione: " + errori::descrivi(e));
  }
}

void Finestra::_imposta_chiave(const std::string& chiave, const config::Json& codice) {
  config_.imposta(chiave, codice);
  _salva();
  // The tray reads the configuration each time its menus open, so its marks follow already; the
  // bar's chips and the Home selectors join here when they exist.
}

void Finestra::_apri() {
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

void Finestra::_esci() {
  // The selection watcher exists on Windows only; the tray icon goes first, then the window.
  if (tray_) tray_->ferma();
  tray_.reset();
  if (root_) {
    root_->permetti_chiusura();
    root_->close();
    delete root_;
  }
  QCoreApplication::quit();
}

void Finestra::_applica_icona(QWidget* finestra) {
  if (!finestra) return;
  static const QIcon icona = [] {
    QIcon i(QString::fromStdString(percorso_risorsa("logo_tray.png").string()));
#ifdef _WIN32
    i.addFile(QString::fromStdString(percorso_risorsa("logo.ico").string()));
#endif
    return i;
  }();
  if (!icona.isNull()) finestra->setWindowIcon(icona);
}

void Finestra::_applica_aspetto() {
  aspetto_.applica(root_);
}

void Finestra::_testata_pagina(Pagina* pagina, const QString& kicker, const QString& titolo,
                               const std::optional<QString>& sottotitolo) {
  testata_pagina(pagina, kicker, titolo, sottotitolo);
}

void Finestra::_costruisci() {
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

  pagine_.clear();
  const auto aggiungi = [&](std::string_view chiave, Pagina* p) {
    p->setObjectName(QString::fromUtf8(chiave.data(), static_cast<qsizetype>(chiave.size())));
    pila_pagine_->addWidget(p);
    pagine_.emplace(std::string(chiave), p);
  };
  aggiungi("nav_home", new PaginaHome(area));
  aggiungi("nav_diario", new PaginaDiario(area));
  aggiungi("nav_dizionario", new PaginaDizionario(area));
  aggiungi("nav_assistenza", new PaginaAssistenza(area));
  aggiungi("nav_account", new PaginaAccount(area));
  aggiungi("nav_impostazioni", new PaginaImpostazioni(area));

  connect(rail_, &Rail::pagina_scelta, this, [this](const std::string& k) { _mostra_pagina(k); });
  connect(rail_, &Rail::tema_chiesto, this, &Finestra::_commuta_tema);
  connect(rail_, &Rail::lingua_scelta, this, &Finestra::_cambia_lingua_ui);
  connect(rail_, &Rail::aggiornamenti_chiesti, this, [this] {
    if (controlla_aggiornamenti) {
      controlla_aggiornamenti();
    } else {
      log("[AGGIORNAMENTI] Controllo manuale chiesto, ma il controllo degli aggiornamenti non "
          "e' ancora collegato");
    }
  });
  root_->layout()->addWidget(contenitore);
  // A rebuild happens with the window on screen: the new content shows at once, not a cycle later.
  contenitore->show();
  _mostra_pagina(pagina_attiva_.empty() ? std::string_view("nav_home") : pagina_attiva_);
}

void Finestra::_distruggi_contenuto() {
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

void Finestra::_mostra_pagina(std::string_view chiave) {
  Pagina* p = pagina(chiave);
  if (!p) return;
  pagina_attiva_ = std::string(chiave);
  p->aggiorna();
  pila_pagine_->setCurrentWidget(p);
  rail_->segna_attiva(chiave);
}

void Finestra::_ricostruisci() {
  _distruggi_contenuto();
  _costruisci();
  _applica_aspetto();
}

void Finestra::_cambia_lingua_ui(const std::string& nativo) {
  const std::string* codice = codice_di(mappe_.ui, nativo);
  const std::string lingua = codice ? *codice : std::string("it");
  config_.imposta("lingua_ui", lingua);
  _salva();
  traduzioni::imposta_lingua(lingua);
  applica_font_lingua(traduzioni::lingua_corrente());
  _distruggi_contenuto();
  // The tray menu speaks the language it was built in: a new icon replaces the old one.
  try {
    if (tray_) tray_->ferma();
  } catch (...) {
  }
  tray_.reset();
  _costruisci();
  _crea_tray();
  _applica_aspetto();
  log(traduzioni::t("lingua_ui") + ": " + nativo);
}

void Finestra::_commuta_tema() {
  const bool scuro = !Tema::istanza().scuro();
  config_.imposta("tema", scuro ? "scuro" : "chiaro");
  _salva();
  Tema::istanza().imposta(scuro);
  if (rail_) rail_->aggiorna_etichetta_tema(scuro);
}

void Finestra::_mostra_toast(const std::string& testo) {
  mostra_toast(QString::fromStdString(testo), flottanti_);
}

void Finestra::_crea_tray() {
  IconaTray::Collegamenti c;
  c.metti_azione = [this](Azione a) { metti_azione(std::move(a)); };
  c.registrazione_attiva = [this] { return registrazione_attiva && registrazione_attiva(); };
  c.mappa_stile = [this]() -> const Mappa& { return mappe_.stile; };
  tray_ = std::make_unique<IconaTray>(config_, mappe_, std::move(c));
  if (!tray_->avvia() && !tray_assente_segnalato_) {
    tray_assente_segnalato_ = true;
    log("[TRAY] Nessuna area di notifica su questo desktop: niente icona nel tray; Vocara resta "
        "raggiungibile dalla finestra principale");
  }
}

}  // namespace vocara::gui
