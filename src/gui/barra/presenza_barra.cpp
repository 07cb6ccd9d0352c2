#include "gui/barra/presenza_barra.h"

#include <QPushButton>
#include <chrono>

#include "dettatura/opzioni_correnti.h"
#include "gui/ciclo_poll.h"
#include "gui/flottanti.h"
#include "gui/scala.h"
#include "gui/testi.h"
#include "platform/desktop_remoto.h"
#include "platform/finestre.h"
#include "platform/sistema.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

using dettatura::Stato;
using traduzioni::t;

double secondi_costanti() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The system's default input has a name of its own on Windows.
const char* chiave_microfono_predefinito() {
  return platform::WINDOWS ? "mic_predef" : "mic_predef_sistema";
}

}  // namespace

PresenzaBarra::PresenzaBarra(config::Configurazione& config, ComandiBarra comandi,
                             Flottanti& flottanti)
    : config_(config), c_(std::move(comandi)), flottanti_(flottanti), orologio_(secondi_costanti) {
  zona_ = std::make_unique<ZonaLavoro>(c_.area_lavoro);
  connect(zona_.get(), &ZonaLavoro::cambiata, this, [this] {
    // A smaller screen, a monitor gone: the bar comes back inside, the menus close.
    popup_->chiudi(0);
    barra_->rientra();
  });

  PopupBarra::Collegamenti p;
  p.copia = c_.copia;
  p.barra = [this]() -> std::optional<Rettangolo> {
    if (barra_ && barra_->a_video()) return barra_->finestra()->cornice();
    return std::nullopt;
  };
  p.orologio = [this] { return adesso(); };
  p.tasto_mouse_premuto = platform::finestre::tasto_mouse_premuto;
  popup_ = std::make_unique<PopupBarra>(*zona_, std::move(p));

  BarraFlottante::Collegamenti b;
  b.stato = c_.stato;
  b.registrazione_attiva = c_.registrazione_attiva;
  b.connessa = c_.connessa;
  b.popup_aperti = [this] { return popup_->aperti(); };
  b.altezza_satellite = [this]() -> std::optional<int> {
    if (satellite_ && satellite_->isVisible()) return satellite_->height();
    return std::nullopt;
  };
  b.salva_config = c_.salva_config;
  b.log = c_.log;
  b.orologio = [this] { return adesso(); };
  barra_ = std::make_unique<BarraFlottante>(config_, *zona_, flottanti_, std::move(b));
  connect(barra_.get(), &BarraFlottante::tasto_cliccato, this, &PresenzaBarra::commuta_dettatura);
  connect(barra_.get(), &BarraFlottante::disposta, this,
          &PresenzaBarra::aggiorna_proposta_selezione);

  // The state pill is built once and lives as long as the program.
  pillola_ = new PillolaStato();
  connect(pillola_, &PillolaStato::cliccata, this,
          [this](double x) { esegui(click_su_stato(c_.stato(), x)); });
  connect(pillola_, &PillolaStato::destro, this, [this] { esegui(scarta_su_stato(c_.stato())); });

  // The order in which they stack: the bar, the pill, the menus, then the registered windows.
  flottanti_.aggiungi_fonte(
      [this] {
        std::vector<QWidget*> r;
        if (barra_->a_video()) r.push_back(barra_->finestra());
        return r;
      },
      [this] { registra_chi_copre(); });
  flottanti_.aggiungi_fonte([this] {
    std::vector<QWidget*> r;
    if (pillola_ && pillola_->isVisible()) r.push_back(pillola_);
    return r;
  });
  flottanti_.aggiungi_fonte([this] { return popup_->finestre(); });
}

PresenzaBarra::~PresenzaBarra() {
  popup_->chiudi(0);
  delete satellite_;
  delete pillola_;
}

void PresenzaBarra::usa_orologio(std::function<double()> orologio) {
  orologio_ = std::move(orologio);
}

double PresenzaBarra::adesso() const {
  return orologio_();
}

void PresenzaBarra::crea_barra() {
  popup_->chiudi(0);
  barra_->crea();
  collega_barra();
  // The satellite is built with the bar, in the same language and at the same scale.
  delete satellite_;
  satellite_ = new Satellite();
  connect(satellite_, &Satellite::cliccato, this, &PresenzaBarra::click_satellite);
  connect(satellite_, &Satellite::destro, this, &PresenzaBarra::menu_contesto);
  flottanti_.registra(satellite_);
  sincronizza_menu();
  a_video_ = barra_->a_video();
  ridisegna_ = true;
}

void PresenzaBarra::collega_barra() {
  FinestraBarra* f = barra_->finestra();
  connect(f, &FinestraBarra::cliccato_chip, this, [this, f](Scelta s, bool mini) {
    // A chip's menu opens above its caption too, which would otherwise hide it.
    apri_menu_scelta(s, mini ? static_cast<QWidget*>(f->chip_uscita()) : f->colonna(s));
  });
  connect(f, &FinestraBarra::cliccato_dizionario, this,
          [this] { c_.mostra_finestra("nav_dizionario"); });
  connect(f, &FinestraBarra::cliccata_etichetta, this,
          [this] { esegui(click_su_stato(c_.stato(), std::nullopt)); });
  connect(f, &FinestraBarra::cliccato_annulla, this,
          [this] { esegui(annulla_da_bottone(c_.stato())); });
  connect(f, &FinestraBarra::destro, this, [this](QPoint globale, bool sull_etichetta) {
    if (sull_etichetta) esegui(scarta_su_stato(c_.stato()));
    menu_contesto(globale);
  });
}

void PresenzaBarra::aggiungi_passi(CicloPoll& poll) {
  poll.aggiungi_passo(OrdinePasso::indicatore, "aggiorna_indicatore",
                      [this] { aggiorna_indicatore(); });
  poll.aggiungi_passo(OrdinePasso::pulsante_rec, "aggiorna_pulsante_rec",
                      [this] { barra_->aggiorna_pulsante_rec(); });
  poll.aggiungi_passo(OrdinePasso::richiudi_barra, "richiudi_barra_se_lontana",
                      [this] { barra_->richiudi_se_lontana(); });
  poll.aggiungi_passo(OrdinePasso::sorveglia_popup, "sorveglia_popup",
                      [this] { popup_->sorveglia(); });
  poll.aggiungi_passo(OrdinePasso::desktop_remoto, "cedi_al_desktop_remoto",
                      [this] { cedi_al_desktop_remoto(); });
  poll.aggiungi_passo(OrdinePasso::proposta_selezione, "aggiorna_proposta_selezione",
                      [this] { aggiorna_proposta_selezione(); });
  poll.aggiungi_passo(OrdinePasso::tasto_logo, "sorveglia_tasto_logo", [this, &poll] {
    // Resting, the pointer is not asked for (a round trip to the window system every tick): on
    // X11 its coming onto the bar is an Enter event, which wakes the loop. Windows does not
    // always send one to a window that is never activated.
    if (poll.a_riposo() && !platform::WINDOWS) return;
    barra_->sorveglia_tasto_logo();
  });
  // The short pace while the bar has something to follow: the pointer on it (its hover, its
  // closing once the pointer went away), an open menu, a notice until it expires. The pointer
  // coming onto a floating window wakes the loop (CicloPoll::sveglia_al_puntatore).
  poll.veglia("barra", [this] {
    if (barra_->espansa() || barra_->sulla_barra() || barra_->sul_tasto() || popup_->aperti())
      return true;
    std::scoped_lock l(blocco_avviso_);
    return avviso_.has_value();
  });
}

void PresenzaBarra::avviso(std::string testo, std::optional<double> durata_s,
                           std::function<void()> al_click) {
  if (!a_video_) {
    // Off the bar a notice is a toast, which takes no click: the action is dropped.
    if (c_.toast) c_.toast(testo);
    return;
  }
  std::scoped_lock l(blocco_avviso_);
  const double durata = durata_s.value_or(AVVISO_BARRA_MS / 1000.0);
  avviso_ = AvvisoBarra{std::move(testo), adesso() + durata, al_click != nullptr};
  al_click_ = std::move(al_click);
  ridisegna_ = true;
}

void PresenzaBarra::aggiorna_indicatore() {
  const Stato stato = c_.stato();
  std::optional<AvvisoBarra> avviso;
  {
    std::scoped_lock l(blocco_avviso_);
    avviso = avviso_;
  }
  const Indicazione da_fare = da_mostrare(stato, avviso, adesso());
  if (da_fare.scarta_avviso) {
    std::scoped_lock l(blocco_avviso_);
    // Only the notice that expired: a newer one may have replaced it meanwhile.
    if (avviso_ && avviso_->testo == avviso->testo && avviso_->scadenza_s == avviso->scadenza_s) {
      avviso_.reset();
      al_click_ = nullptr;
    }
  }
  const bool forza = ridisegna_.exchange(false);
  a_video_ = barra_->a_video();
  if (a_video_) {
    pillola_->aggiorna(std::nullopt, zona_->schermo());
    barra_->mostra_stato(da_fare.stato, avviso ? avviso->testo : std::string(), forza);
  } else {
    // Right when it comes back: the idle layout.
    barra_->mostra_stato(StatoBarra::nascosto, std::string(), forza);
    pillola_->aggiorna(contenuto_pillola(stato), zona_->schermo());
  }
}

void PresenzaBarra::esegui(AzioneStato azione) {
  const auto chiama = [](const std::function<void()>& f) {
    if (f) f();
  };
  switch (azione) {
    case AzioneStato::annulla_registrazione: chiama(c_.annulla_registrazione); break;
    case AzioneStato::annulla_elaborazione: chiama(c_.annulla_elaborazione); break;
    case AzioneStato::riprova_dettatura: chiama(c_.riprova_dettatura); break;
    case AzioneStato::scarta_riprova: chiama(c_.scarta_riprova); break;
    case AzioneStato::nessuna: break;
  }
}

void PresenzaBarra::imposta_barra(bool acceso) {
  config_.imposta("barra_flottante", acceso);
  if (c_.salva_config) c_.salva_config();
  // Switching it on ends an hour's hiding too.
  if (acceso) {
    barra_->rimostra();
  } else {
    barra_->aggiorna_visibilita();
    popup_->chiudi(0);
  }
  a_video_ = barra_->a_video();
  if (c_.log) c_.log(t("barra_rapida") + ": " + (acceso ? "ON" : "OFF"));
  emit barra_impostata(acceso);
}

void PresenzaBarra::commuta_barra() {
  imposta_barra(!config_.flag("barra_flottante", true));
}

void PresenzaBarra::commuta_dettatura() {
  popup_->chiudi(0);
  barra_->nascondi_suggerimento();
  if (c_.registrazione_attiva && c_.registrazione_attiva()) {
    if (c_.fine_pressione) c_.fine_pressione();
  } else if (c_.inizio_pressione) {
    c_.inizio_pressione();
  }
}

void PresenzaBarra::sincronizza_menu() {
  ConfigScelte scelte;
  scelte.lingua = config_.testo("lingua");
  scelte.lingua_uscita = config_.testo("lingua_uscita");
  scelte.modalita = config_.testo("modalita", "pulizia");
  scelte.stile = config_.testo("stile");
  scelte.con_stile = dettatura::con_stile(config_, scelte.modalita);
  static const MappeMenu nessuna;
  const TestiScelte testi = testi_scelte(scelte, c_.mappe ? c_.mappe() : nessuna);
  if (FinestraBarra* f = barra_->finestra()) {
    // A chip shows a code or a symbol; a screen reader says the setting and its value in words.
    const auto nome = [](const char* chiave, const std::string& valore) {
      return q(t(chiave) + ": " + valore);
    };
    f->imposta_chip(Scelta::dett, q(testi.dett), nome("lingua_dett", testi.etichetta_dett));
    f->imposta_chip(Scelta::uscita, q(testi.uscita), nome("scrivi_in", testi.etichetta_uscita));
    f->imposta_chip(Scelta::modalita, q(testi.modalita),
                    nome("elaborazione", testi.etichetta_modalita));
    f->imposta_chip(Scelta::stile, q(testi.stile), nome("stile", testi.etichetta_stile),
                    testi.stile_attivo);
    f->imposta_chip_uscita(q(testi.uscita), nome("scrivi_in", testi.etichetta_uscita));
  }
  emit scelte_sincronizzate(testi);
}

void PresenzaBarra::nuova_selezione(std::string testo) {
  selezione_ = std::move(testo);
  aggiorna_proposta_selezione();
}

void PresenzaBarra::aggiorna_proposta_selezione() {
  if (!satellite_) return;
  const Stato stato = c_.stato();
  std::optional<AvvisoBarra> avviso;
  {
    std::scoped_lock l(blocco_avviso_);
    avviso = avviso_;
  }
  FinestraBarra* f = barra_->finestra();
  IngressiProposta in;
  in.barra_a_video = barra_->a_video();
  in.tasto_disposto = f && barra_->disposizione().dove(Elemento::tasto);
  in.avviso_annulla = avviso_annulla_attivo(stato, avviso, adesso());
  // A replaced text is not offered again unless the watcher reports a selection anew: an X
  // program may keep owning the primary selection with the text it no longer shows. A command
  // that failed leaves the selection on offer for another try.
  if (in.avviso_annulla && !annulla_prima_) selezione_.clear();
  annulla_prima_ = in.avviso_annulla;
  in.occupato = (c_.registrazione_attiva && c_.registrazione_attiva()) || stato == Stato::lavoro;
  in.selezione = selezione_;
  in.spento = !config_.flag("proposta_selezione", true);
  if (c_.selezione_offribile) c_.selezione_offribile(proposta_possibile(in));
  const Proposta proposta = decidi_proposta(in);
  const bool nuova = satellite_->imposta(proposta);
  if (proposta.tipo == TipoProposta::niente) return;
  const auto tasto = f->a_video(Elemento::tasto);
  if (!tasto) return;
  satellite_->posiziona(posto_satellite(tasto->sinistra, f->cornice(), satellite_->width(),
                                        satellite_->height(), zona_->area(), scala()));
  if (nuova) {
    satellite_->show();
    flottanti_.rialza_presto();
  }
}

void PresenzaBarra::click_satellite() {
  switch (satellite_->mostrata().tipo) {
    case TipoProposta::annulla: {
      std::function<void()> annulla;
      {
        std::scoped_lock l(blocco_avviso_);
        annulla = std::move(al_click_);
        al_click_ = nullptr;
        avviso_.reset();
      }
      ridisegna_ = true;
      if (annulla) annulla();
      break;
    }
    case TipoProposta::proposta:
      // The controller checks again, right before replacing, that the selection is the same.
      if (c_.applica_alla_selezione) c_.applica_alla_selezione(selezione_);
      break;
    case TipoProposta::troppo:
    case TipoProposta::niente: break;
  }
  aggiorna_proposta_selezione();
}

void PresenzaBarra::cedi_al_desktop_remoto() {
  if (!da_remoto_.isValid()) da_remoto_.start();
  if (da_remoto_.elapsed() < DESKTOP_REMOTO_OGNI_MS || !barra_->finestra()) return;
  da_remoto_.restart();
  barra_->cedi_al_remoto(platform::attivo_client_desktop_remoto());
  a_video_ = barra_->a_video();
}

void PresenzaBarra::registra_chi_copre() {
  FinestraBarra* f = barra_->finestra();
  if (!f) return;
  const auto chi =
      platform::finestre::chi_copre(static_cast<platform::finestre::IdFinestra>(f->winId()));
  if (!chi || !coprenti_visti_.insert(*chi).second) return;
  if (c_.log) c_.log("[PRIMO PIANO] Resta sopra la barra anche dopo il rialzo: " + *chi);
}

void PresenzaBarra::apri_menu_scelta(Scelta scelta, QWidget* ancora) {
  if (!ancora || !c_.mappe) return;
  const MappeMenu& m = c_.mappe();
  struct Voce {
    const Mappa* mappa;
    const char* chiave;
    const char* titolo;
  };
  const Voce v = scelta == Scelta::dett       ? Voce{&m.dett, "lingua", "lingua_dett"}
                 : scelta == Scelta::uscita   ? Voce{&m.uscita, "lingua_uscita", "scrivi_in"}
                 : scelta == Scelta::modalita ? Voce{&m.modalita, "modalita", "elaborazione"}
                                              : Voce{&m.stile, "stile", "stile"};
  std::vector<VocePopup> voci;
  for (const VoceScelta& r : voci_scelta(*v.mappa, config_.testo(v.chiave))) {
    VocePopup p;
    p.testo = r.testo;
    p.nome = r.etichetta;
    p.segnata = r.attuale;
    p.comando = [this, chiave = std::string(v.chiave), codice = r.codice, nome = r.etichetta,
                 titolo = std::string(v.titolo)] { scelta_rapida(chiave, codice, nome, titolo); };
    voci.push_back(std::move(p));
  }
  const QPoint o = ancora->mapToGlobal(QPoint(0, 0));
  popup_->apri(std::move(voci), QPoint(o.x(), o.y() - dp(8)), 0, true, tq(v.titolo));
}

void PresenzaBarra::scelta_rapida(const std::string& chiave, const std::string& codice,
                                  const std::string& nome, const std::string& titolo) {
  if (c_.scegli) c_.scegli(chiave, codice);
  if (c_.log) c_.log(t(titolo) + ": " + nome);
}

void PresenzaBarra::menu_contesto(QPoint globale) {
  const std::vector<storia::Voce> storia = c_.storia ? c_.storia() : std::vector<storia::Voce>{};
  std::vector<VocePopup> voci;
  VocePopup ultima;
  ultima.testo = t("ctx_incolla_ultima");
  if (storia.empty()) {
    ultima.spenta = true;
  } else {
    ultima.comando = [this, testo = storia.back().testo] { c_.incolla(testo); };
  }
  voci.push_back(std::move(ultima));
  VocePopup recenti;
  recenti.testo = t("ctx_storia");
  recenti.sotto = [this] { return voci_storia_menu(); };
  voci.push_back(std::move(recenti));
  VocePopup microfono;
  microfono.testo = t("microfono");
  microfono.sotto = [this] { return voci_microfono_menu(); };
  voci.push_back(std::move(microfono));
  const auto pagina = [this](const char* chiave, std::string_view p) {
    VocePopup v;
    v.testo = t(chiave);
    v.comando = [this, p] { c_.mostra_finestra(p); };
    return v;
  };
  voci.push_back(pagina("dizionario", "nav_dizionario"));
  voci.push_back(pagina("nav_assistenza", "nav_assistenza"));
  VocePopup separatore;
  separatore.separatore = true;
  voci.push_back(std::move(separatore));
  VocePopup nascondi;
  nascondi.testo = t("ctx_nascondi");
  nascondi.comando = [this] {
    barra_->nascondi_un_ora();
    a_video_ = barra_->a_video();
  };
  voci.push_back(std::move(nascondi));
  voci.push_back(pagina("tray_apri", ""));
  popup_->apri(std::move(voci), QPoint(globale.x(), globale.y() - dp(8)), 0, true);
}

std::vector<VocePopup> PresenzaBarra::voci_storia_menu() {
  const std::vector<VoceStoria> righe =
      voci_storia(c_.storia ? c_.storia() : std::vector<storia::Voce>{});
  std::vector<VocePopup> voci;
  if (righe.empty()) {
    VocePopup vuota;
    vuota.testo = t("storia_vuota");
    vuota.spenta = true;
    voci.push_back(std::move(vuota));
    return voci;
  }
  for (const VoceStoria& r : righe) {
    VocePopup v;
    v.testo = r.testo;
    v.comando = [this, testo = r.intero] { c_.incolla(testo); };
    v.copia = r.intero;
    voci.push_back(std::move(v));
  }
  return voci;
}

std::vector<VocePopup> PresenzaBarra::voci_microfono_menu() {
  const std::vector<std::string> nomi = c_.microfoni ? c_.microfoni() : std::vector<std::string>{};
  std::vector<VocePopup> voci;
  for (const VoceScelta& r :
       voci_microfono(nomi, config_.testo("microfono"), t(chiave_microfono_predefinito()))) {
    VocePopup v;
    v.testo = r.testo;
    v.nome = r.etichetta;
    v.segnata = r.attuale;
    v.comando = [this, codice = r.codice, nome = r.etichetta] {
      // A microphone unplugged since the menu opened is stored all the same: the recorder then
      // falls back to the system's default input.
      if (c_.scegli) c_.scegli("microfono", codice);
      if (c_.log) c_.log(t("microfono") + ": " + nome);
    };
    voci.push_back(std::move(v));
  }
  return voci;
}

void PresenzaBarra::chiudi_tutto() {
  popup_->chiudi(0);
  barra_->nascondi_suggerimento();
  if (satellite_) satellite_->hide();
  if (pillola_) pillola_->hide();
  if (FinestraBarra* f = barra_->finestra()) f->hide();
}

}  // namespace vocara::gui
