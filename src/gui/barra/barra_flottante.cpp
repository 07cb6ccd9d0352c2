#include "gui/barra/barra_flottante.h"

#include <QCursor>

#include "gui/flottanti.h"
#include "gui/risorse.h"
#include "gui/scala.h"
#include "gui/testi.h"
#include "platform/debuglog.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

namespace {

std::string descrivi(const std::optional<Rettangolo>& r) {
  if (!r) return "-";
  return std::to_string(r->sinistra) + "," + std::to_string(r->alto) + "," +
         std::to_string(larghezza(*r)) + "," + std::to_string(altezza(*r));
}

const char* nome_stato(StatoBarra s) {
  switch (s) {
    case StatoBarra::rec: return "rec";
    case StatoBarra::lavoro: return "lavoro";
    case StatoBarra::riprova: return "riprova";
    case StatoBarra::avviso: return "avviso";
    case StatoBarra::nascosto: break;
  }
  return "nascosto";
}

}  // namespace

BarraFlottante::BarraFlottante(config::Configurazione& config, ZonaLavoro& zona,
                               Flottanti& flottanti, Collegamenti collegamenti)
    : config_(config), zona_(zona), flottanti_(flottanti), c_(std::move(collegamenti)) {
  timer_ora_.setSingleShot(true);
  timer_ora_.setInterval(UN_ORA_MS);
  connect(&timer_ora_, &QTimer::timeout, this, &BarraFlottante::rimostra);
  timer_suggerimento_.setSingleShot(true);
  timer_suggerimento_.setInterval(RITARDO_SUGGERIMENTO_MS);
  connect(&timer_suggerimento_, &QTimer::timeout, this, &BarraFlottante::mostra_suggerimento);
}

BarraFlottante::~BarraFlottante() {
  nascondi_suggerimento();
  delete finestra_;
}

void BarraFlottante::crea() {
  nascondi_suggerimento();
  if (finestra_) {
    finestra_->hide();
    finestra_->deleteLater();
  }
  espansa_ = false;
  ancora_.reset();
  lontananza_.dimentica();
  stato_mostrato_ = StatoBarra::nascosto;
  faccia_.reset();
  sul_tasto_ = sulla_barra_ = false;

  // The faces are drawn once per construction, at the scale of this construction.
  finestra_ = new FinestraBarra(
      FacceTasto::disegna(percorso_risorsa("logo_trasparente.png"), dp(LATO_TASTO_LOGO_PX)));
  collega_finestra();
  disposizione_ = disponi_barra(stato_mostrato_, espansa_, finestra_->misure());
  finestra_->applica(disposizione_);
  senza_focus(finestra_);
  const Rettangolo posto = posto_ripreso_barra(posizione_salvata(), disposizione_.larghezza,
                                               disposizione_.altezza, zona_.area(), scala());
  finestra_->move(posto.sinistra, posto.alto);
  aggiorna_faccia(true);
  aggiorna_visibilita();
}

void BarraFlottante::collega_finestra() {
  FinestraBarra* f = finestra_;
  connect(f, &FinestraBarra::premuto_tasto, this, &BarraFlottante::nascondi_suggerimento);
  connect(f, &FinestraBarra::cliccato_tasto, this, &BarraFlottante::tasto_cliccato);
  connect(f, &FinestraBarra::cliccata_aletta, this, &BarraFlottante::commuta_comandi);
  connect(f, &FinestraBarra::presa_premuta, this,
          [this](QPoint g) { scarto_trascina_ = g - finestra_->pos(); });
  connect(f, &FinestraBarra::presa_trascinata, this, [this](QPoint g) {
    const Rettangolo r = trascina_barra(g.x(), g.y(), scarto_trascina_.x(), scarto_trascina_.y(),
                                        finestra_->width(), finestra_->height(), zona_.area());
    finestra_->move(r.sinistra, r.alto);
    // The user put the button somewhere else: the next layout anchors to where it is then.
    ancora_.reset();
    emit disposta();
  });
  connect(f, &FinestraBarra::presa_lasciata, this, [this] {
    salva_posizione();
    scrivi_posizione("trascinata");
  });
}

std::optional<Punto> BarraFlottante::posizione_salvata() const {
  const config::Json p = config_.valore(CHIAVE_POSIZIONE);
  if (!p.is_object() || !p.contains("x") || !p.contains("y") || !p["x"].is_number_integer() ||
      !p["y"].is_number_integer()) {
    return std::nullopt;
  }
  return Punto{p["x"].get<int>(), p["y"].get<int>()};
}

void BarraFlottante::salva_posizione() {
  if (!finestra_) return;
  config_.imposta(CHIAVE_POSIZIONE, config::Json{{"x", finestra_->x()}, {"y", finestra_->y()}});
  if (c_.salva_config) c_.salva_config();
}

bool BarraFlottante::a_video() const {
  return finestra_ && finestra_->isVisible() && config_.flag("barra_flottante", true);
}

void BarraFlottante::mostra_stato(StatoBarra stato, const std::string& testo_avviso, bool forza) {
  if (!finestra_ || (stato == stato_mostrato_ && !forza)) return;
  stato_mostrato_ = stato;
  if (const auto e = etichetta_stato(stato, testo_avviso)) {
    finestra_->imposta_etichetta(q(e->testo), e->tinta);
  }
  finestra_->imposta_nome_annulla(
      tq(stato == StatoBarra::riprova ? "ripr_scarta_voce" : "barra_annulla_rec"));
  if (stato != StatoBarra::nascosto) nascondi_suggerimento();
  disponi();
}

void BarraFlottante::disponi() {
  FinestraBarra* f = finestra_;
  if (!f) return;
  PrimaDellaDisposizione prima;
  if (f->isVisible()) {
    prima.barra = f->cornice();
    if (const auto t = f->a_video(Elemento::tasto)) {
      prima.centro_tasto = t->sinistra + larghezza(*t) / 2;
    }
  }
  prima.ancora = ancora_;
  disposizione_ = disponi_barra(stato_mostrato_, espansa_, f->misure());
  f->applica(disposizione_);
  const DopoLaDisposizione dopo = riposiziona_barra(prima, disposizione_, zona_.area());
  ancora_ = dopo.ancora;
  if (dopo.barra) f->move(dopo.barra->sinistra, dopo.barra->alto);
  scrivi_posizione("disposta");
  // What the layout could not settle at once is corrected a moment later, so that a few pixels
  // never add up from one dictation to the next.
  QTimer::singleShot(RIALLINEA_MIC_MS, f, [this] { riallinea(); });
  emit disposta();
}

void BarraFlottante::scrivi_posizione(const char* perche) const {
  // Where each piece is on the screen, for whoever drives the bar from outside (the end-to-end
  // test clicks its button and its label).
  const FinestraBarra* f = finestra_;
  if (!f || !platform::debuglog::attivo()) return;
  platform::debuglog::log(
      "BARRA", std::string(perche) + ": stato=" + nome_stato(stato_mostrato_) + " barra=" +
                   descrivi(f->isVisible() ? std::optional(f->cornice()) : std::nullopt) +
                   " tasto=" + descrivi(f->a_video(Elemento::tasto)) +
                   " etichetta=" + descrivi(f->a_video(Elemento::etichetta)));
}

void BarraFlottante::riallinea() {
  FinestraBarra* f = finestra_;
  if (!f || !ancora_ || !f->isVisible()) return;
  const auto t = f->a_video(Elemento::tasto);
  if (!t) return;
  if (const auto x =
          riallinea_mic(*ancora_, t->sinistra + larghezza(*t) / 2, f->cornice(), zona_.area())) {
    f->move(*x, f->y());
    scrivi_posizione("riallineata");
    emit disposta();
  }
}

void BarraFlottante::espandi() {
  if (espansa_) return;
  espansa_ = true;
  lontananza_.dimentica();
  if (finestra_) finestra_->segna_comandi(true);
  disponi();
}

void BarraFlottante::comprimi() {
  if (!espansa_) return;
  espansa_ = false;
  if (finestra_) finestra_->segna_comandi(false);
  disponi();
}

void BarraFlottante::commuta_comandi() {
  if (espansa_) {
    comprimi();
  } else {
    espandi();
  }
}

void BarraFlottante::aggiorna_visibilita() {
  if (!finestra_) return;
  const bool mostra =
      config_.flag("barra_flottante", true) && !nascosta_un_ora_ && !nascosta_per_remoto_;
  if (mostra && !finestra_->isVisible()) {
    finestra_->show();
    sopra_a_tutto(finestra_);
    // Laid out while hidden: it may have to come back inside a smaller screen.
    rientra();
    scrivi_posizione("mostrata");
  } else if (!mostra && finestra_->isVisible()) {
    nascondi_suggerimento();
    finestra_->hide();
  }
}

void BarraFlottante::nascondi_un_ora() {
  nascosta_un_ora_ = true;
  timer_ora_.start();
  aggiorna_visibilita();
}

void BarraFlottante::rimostra() {
  nascosta_un_ora_ = false;
  timer_ora_.stop();
  aggiorna_visibilita();
}

void BarraFlottante::cedi_al_remoto(bool davanti) {
  if (davanti && !nascosta_per_remoto_ && a_video()) {
    nascosta_per_remoto_ = true;
    aggiorna_visibilita();
    if (c_.log) c_.log(traduzioni::t("barra_remoto_via"));
  } else if (!davanti && nascosta_per_remoto_) {
    nascosta_per_remoto_ = false;
    aggiorna_visibilita();
  }
}

void BarraFlottante::rientra() {
  if (!finestra_) return;
  const Rettangolo dentro_area = limita_ad_area(finestra_->cornice(), zona_.area());
  if (dentro_area.sinistra != finestra_->x() || dentro_area.alto != finestra_->y()) {
    finestra_->move(dentro_area.sinistra, dentro_area.alto);
    scrivi_posizione("rientrata");
    emit disposta();
  }
}

void BarraFlottante::aggiorna_faccia(bool forza) {
  if (!finestra_) return;
  const Faccia f = faccia_tasto(c_.registrazione_attiva && c_.registrazione_attiva(),
                                c_.stato ? c_.stato() : dettatura::Stato::nascosto,
                                !c_.connessa || c_.connessa(), sul_tasto_);
  if (!forza && faccia_ == f) return;
  faccia_ = f;
  finestra_->tasto()->imposta_faccia(f);
}

void BarraFlottante::aggiorna_pulsante_rec() {
  aggiorna_faccia(false);
}

void BarraFlottante::richiudi_se_lontana() {
  if (!finestra_ || !config_.flag("barra_flottante", true)) return;
  const bool occupata = (c_.registrazione_attiva && c_.registrazione_attiva()) ||
                        (c_.stato && c_.stato() == dettatura::Stato::lavoro);
  if (occupata || !espansa_ || (c_.popup_aperti && c_.popup_aperti())) {
    lontananza_.dimentica();
    return;
  }
  const QPoint p = QCursor::pos();
  const bool vicina = vicino(p.x(), p.y(), finestra_->cornice(), dp(MARGINE_VICINO_PX));
  if (lontananza_.scaduta(vicina, c_.orologio(), ATTESA_CHIUSURA_BARRA_S)) {
    lontananza_.dimentica();
    comprimi();
  }
}

void BarraFlottante::sorveglia_tasto_logo() {
  if (!finestra_) return;
  bool sul_tasto = false;
  bool sulla_barra = false;
  // Hover comes from the real pointer, not from enter and leave events, which a window that is
  // never activated does not always receive.
  if (a_video()) {
    if (const auto t = finestra_->a_video(Elemento::tasto)) {
      const QPoint p = QCursor::pos();
      sul_tasto = dentro(p.x(), p.y(), *t);
      sulla_barra = dentro(p.x(), p.y(), finestra_->cornice());
    }
  }
  if (sul_tasto != sul_tasto_) {
    sul_tasto_ = sul_tasto;
    aggiorna_faccia(true);
  }
  if (sulla_barra != sulla_barra_) {
    sulla_barra_ = sulla_barra;
    if (sulla_barra) {
      programma_suggerimento();
    } else {
      nascondi_suggerimento();
    }
  }
}

void BarraFlottante::programma_suggerimento() {
  timer_suggerimento_.stop();
  if ((c_.registrazione_attiva && c_.registrazione_attiva()) ||
      (c_.stato && c_.stato() != dettatura::Stato::nascosto)) {
    return;
  }
  timer_suggerimento_.start();
}

void BarraFlottante::mostra_suggerimento() {
  timer_suggerimento_.stop();
  if (suggerimento_) suggerimento_->close();
  if (!a_video()) return;
  const auto t = finestra_->a_video(Elemento::tasto);
  if (!t) return;
  auto* s = new SuggerimentoHotkey(config_.testo("hotkey_dettatura", "shift+windows"));
  const QSize d = s->size();
  const Rettangolo r =
      posto_suggerimento(t->sinistra + larghezza(*t) / 2, finestra_->cornice(),
                         c_.altezza_satellite ? c_.altezza_satellite() : std::nullopt, d.width(),
                         d.height(), zona_.area(), scala());
  s->move(r.sinistra, r.alto);
  suggerimento_ = s;
  flottanti_.registra(s);
  s->show();
  sopra_a_tutto(s);
}

void BarraFlottante::nascondi_suggerimento() {
  timer_suggerimento_.stop();
  if (suggerimento_) suggerimento_->close();
  suggerimento_ = nullptr;
}

}  // namespace vocara::gui
