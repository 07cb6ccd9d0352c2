#include "dettatura/app_dettatura.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "core/errori.h"
#include "core/http.h"
#include "core/indirizzi.h"
#include "platform/debuglog.h"
#include "traduzioni/traduzioni.h"

namespace vocara::dettatura {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Provider names of a table, in file order, whose api_key is not empty.
std::vector<std::string> con_chiave(const Json& tabella, const char* escluso = nullptr) {
  std::vector<std::string> nomi;
  if (!tabella.is_object()) return nomi;
  for (const auto& [nome, record] : tabella.items()) {
    if (escluso && nome == escluso) continue;
    if (!record.is_object()) continue;
    const auto chiave = record.find("api_key");
    if (chiave != record.end() && chiave->is_string() && !chiave->get<std::string>().empty())
      nomi.push_back(nome);
  }
  return nomi;
}

std::optional<std::string> allinea(const std::optional<std::string>& attivo,
                                   const std::vector<std::string>& disponibili) {
  if (attivo && std::find(disponibili.begin(), disponibili.end(), *attivo) != disponibili.end())
    return attivo;
  if (disponibili.empty()) return std::nullopt;
  return disponibili.front();
}

std::optional<std::string> testo_o_assente(const std::string& s) {
  return s.empty() ? std::nullopt : std::optional<std::string>(s);
}

}  // namespace

AppDettatura::AppDettatura(config::Configurazione& config, Servizi servizi)
    : config_(config),
      servizi_(std::move(servizi)),
      rete_(servizi_.connettivita ? *servizi_.connettivita : rete::connettivita()),
      storia_(
          servizi_.percorso_storia, [] { return std::time(nullptr); }, storia::Caricamento::dopo) {
  stt_attivo_ = testo_o_assente(config_.testo("stt_attivo"));
  llm_attivo_ = testo_o_assente(config_.testo("llm_attivo"));
  storia_.al_fallimento([this](const std::string& perche) {
    errori::registra(servizi_.percorso_log_errori, errori::SERVIZIO, "STORIA",
                     "cannot write the history: " + perche);
    scrivi_log("[STORIA] Impossibile scrivere " + servizi_.percorso_storia.string() + ": " +
               perche + ". Le voci restano in memoria e si riprova alla prossima.");
    mostra_toast("toast_storia_non_scritta");
  });
  // A large history takes seconds to read: the hotkey is ready long before it is.
  lavori_.avvia([this] { carica_storia(); });
  ritrova_dettati();
  ciclo_dizionario_ = std::thread([this] { ciclo_dizionario(); });
  ricarica_provider();
}

void AppDettatura::carica_storia() {
  storia_.carica();
  std::function<void()> avvisa;
  {
    std::scoped_lock l(blocco_hook_);
    storia_letta_ = true;
    avvisa = hook_.storia_caricata;
  }
  if (avvisa) avvisa();
  const auto& a = storia_.accantonato();
  if (!a) return;
  const std::string nome = a->accantonato.empty() ? a->originale.filename().string()
                                                  : a->accantonato.filename().string();
  scrivi_log("[STORIA] " + a->originale.string() + " non leggibile: " +
             (a->accantonato.empty()
                  ? "non e' stato possibile spostarlo, resta com'e' e non viene sovrascritto"
                  : "messo da parte come " + a->accantonato.string()) +
             "; voci recuperate: " + std::to_string(a->recuperate) + ".");
  mostra_testo_toast(traduzioni::riempi(traduzioni::t("toast_storia_illeggibile"), "nome", nome));
}

AppDettatura::~AppDettatura() {
  {
    std::scoped_lock l(blocco_ciclo_);
    fermo_ = true;
  }
  sveglia_ciclo_.notify_all();
  if (ciclo_dizionario_.joinable()) ciclo_dizionario_.join();
}

void AppDettatura::collega(Hook hook) {
  std::vector<std::string> righe, toast;
  std::function<void()> storia_caricata;
  {
    std::scoped_lock l(blocco_hook_);
    hook_ = std::move(hook);
    if (hook_.log) righe.swap(log_in_sospeso_);
    if (hook_.mostra_toast) toast.swap(toast_in_sospeso_);
    if (storia_letta_) storia_caricata = hook_.storia_caricata;
  }
  for (const auto& riga : righe) scrivi_log(riga);
  for (const auto& testo : toast) mostra_testo_toast(testo);
  if (storia_caricata) storia_caricata();
}

void AppDettatura::avvisa_cambio() const {
  std::function<void()> avvisa;
  {
    std::scoped_lock l(blocco_hook_);
    avvisa = hook_.stato_cambiato;
  }
  if (avvisa) avvisa();
}

namespace {

void in_sospeso(std::vector<std::string>& coda, const std::string& cosa) {
  if (coda.size() >= MAX_IN_SOSPESO) coda.erase(coda.begin());
  coda.push_back(cosa);
}

}  // namespace

void AppDettatura::scrivi_log(const std::string& riga) const {
  std::function<void(const std::string&)> log;
  {
    std::scoped_lock l(blocco_hook_);
    log = hook_.log;
    // Kept for the interface rather than printed: a line may hold what the user dictated, and
    // the standard output of a desktop program ends up in the session's logs.
    if (!log) in_sospeso(log_in_sospeso_, riga);
  }
  if (log) log(riga);
}

void AppDettatura::mostra_toast(std::string_view chiave) const {
  mostra_testo_toast(traduzioni::t(chiave));
}

void AppDettatura::mostra_testo_toast(const std::string& testo) const {
  std::function<void(const std::string&)> toast;
  {
    std::scoped_lock l(blocco_hook_);
    toast = hook_.mostra_toast;
    if (!toast) in_sospeso(toast_in_sospeso_, testo);
  }
  if (toast) toast(testo);
}

void AppDettatura::mostra_avviso(std::string_view chiave, std::optional<double> durata_s,
                                 std::function<void()> al_click) const {
  MostraAvviso avviso;
  {
    std::scoped_lock l(blocco_hook_);
    avviso = hook_.mostra_avviso;
  }
  if (avviso) avviso(traduzioni::t(chiave), durata_s, std::move(al_click));
}

// --- providers and route ---------------------------------------------------------------------

bool AppDettatura::usa_servizio() const {
  return !token_account().empty();
}

std::string AppDettatura::token_account() const {
  return config_.testo_in("/account/token");
}

bool AppDettatura::stt_pronto() const {
  // A provider chosen in Settings before its key was typed is active but cannot transcribe.
  const auto stt = stt_attivo();
  return stt && !config_.testo_in("/stt/" + *stt + "/api_key").empty();
}

std::vector<std::string> AppDettatura::stt_disponibili() const {
  return con_chiave(config_.valore("stt"));
}

std::vector<std::string> AppDettatura::llm_disponibili() const {
  return con_chiave(config_.valore("llm"), "nessuno");
}

void AppDettatura::ricarica_provider() {
  const auto stt = stt_disponibili();
  const auto llm = llm_disponibili();
  std::optional<std::string> nuovo_stt, nuovo_llm;
  {
    std::scoped_lock l(blocco_provider_);
    stt_attivo_ = allinea(stt_attivo_, stt);
    llm_attivo_ = allinea(llm_attivo_, llm);
    nuovo_stt = stt_attivo_;
    nuovo_llm = llm_attivo_;
  }
  config_.imposta("stt_attivo", nuovo_stt.value_or(""));
  config_.imposta("llm_attivo", nuovo_llm.value_or(""));
}

void AppDettatura::imposta_stt(const std::string& nome) {
  {
    std::scoped_lock l(blocco_provider_);
    stt_attivo_ = testo_o_assente(nome);
  }
  scrivi_log(descrizione_stato());
}

void AppDettatura::imposta_llm(const std::string& nome) {
  {
    std::scoped_lock l(blocco_provider_);
    llm_attivo_ = testo_o_assente(nome);
  }
  scrivi_log(descrizione_stato());
}

std::optional<std::string> AppDettatura::stt_attivo() const {
  std::scoped_lock l(blocco_provider_);
  return stt_attivo_;
}

std::optional<std::string> AppDettatura::llm_attivo() const {
  std::scoped_lock l(blocco_provider_);
  return llm_attivo_;
}

std::string AppDettatura::descrizione_stato() const {
  if (usa_servizio()) return "Trascrizione e modello AI: servizio Vocara del tuo account.";
  const auto stt = stt_attivo();
  if (!stt)
    return "ATTENZIONE: nessuna API key STT in config.json — la dettatura non puo' partire.";
  const auto modello = [this](const char* tabella, const std::string& nome) {
    return nome + "/" + config::campo_testo(config_.record(tabella, nome), "modello");
  };
  const auto llm = llm_attivo();
  return "Trascrizione: " + modello("stt", *stt) + " | Modello AI: " +
         (llm ? modello("llm", *llm) : std::string("nessun motore (aggiungi una API key LLM)"));
}

// --- errors ----------------------------------------------------------------------------------

void AppDettatura::segnala(std::string_view categoria, const std::string& contesto,
                           const std::exception& errore) {
  errori::registra(servizi_.percorso_log_errori, categoria, contesto, errore);
  const bool propria = config_.flag("chiave_utente", true) && !usa_servizio();
  mostra_toast(errori::chiave_messaggio(categoria, propria, errore.what()));
  scrivi_log("[" + contesto + "] " + errore.what());
}

// --- kept takes ------------------------------------------------------------------------------

std::vector<fs::path> AppDettatura::dettati_in_attesa() const {
  std::scoped_lock l(blocco_attesa_);
  return in_attesa_;
}

std::optional<fs::path> AppDettatura::wav_in_attesa() const {
  std::scoped_lock l(blocco_attesa_);
  if (in_attesa_.empty()) return std::nullopt;
  return in_attesa_.front();
}

void AppDettatura::ritrova_dettati() {
  std::vector<fs::path> trovati;
  std::error_code ec;
  for (fs::directory_iterator it(servizi_.cartella_dettati, ec), fine; !ec && it != fine;
       it.increment(ec)) {
    std::error_code ec_voce;
    if (it->is_symlink(ec_voce) || !it->is_regular_file(ec_voce)) continue;
    if (it->path().extension() == ".wav") trovati.push_back(it->path());
  }
  if (trovati.empty()) return;
  // The names start with the moment of the take: in name order is oldest first.
  std::sort(trovati.begin(), trovati.end());
  {
    std::scoped_lock l(blocco_attesa_);
    in_attesa_ = trovati;
  }
  stato_ = Stato::riprova;
  scrivi_log("[RIPROVA] " + std::to_string(trovati.size()) +
             (trovati.size() == 1 ? " dettato tenuto da parte ritrovato"
                                  : " dettati tenuti da parte ritrovati") +
             " dalla volta scorsa: pronti da rimandare.");
  mostra_toast("toast_dettati_ritrovati");
}

void AppDettatura::prepara_microfono() {
  auto* registratore = servizi_.registratore.get();
  // The device is looked up on the job too: reading PortAudio's list may first initialise it,
  // which waits on the sound server.
  lavori_audio_.avvia([registratore, microfono = config_.testo("microfono")] {
    try {
      registratore->prepara(registratore->indice_microfono(microfono));
    } catch (...) {
      // The press that needs the microphone reports what is wrong with it.
    }
  });
}

// --- dictation -------------------------------------------------------------------------------

void AppDettatura::inizio_pressione() {
  std::scoped_lock l(blocco_pressione_);
  pressione_ = std::chrono::steady_clock::now();
  auto& registratore = *servizi_.registratore;
  if (registratore.is_attivo()) return;
  if (avvio_) {
    // The last press's start still waits for the sound server: a new one would only queue behind.
    avvisa_audio_muto(*avvio_);
    return;
  }
  if (!rete_.connessa()) {
    servizi_.beep_errore();
    scrivi_log("[RETE] Nessuna connessione: dettatura non disponibile.");
    mostra_toast("toast_offline");
    return;
  }
  if (!usa_servizio() && !stt_pronto()) {
    servizi_.beep_errore();
    mostra_toast("toast_serve_chiave");
    return;
  }
  // Opening the microphone talks to the sound server, which may never answer: it runs on a worker,
  // and the press waits for it only a moment.
  auto avvio = std::make_shared<AvvioMicrofono>();
  avvio->pressione = pressione_;
  try {
    lavori_audio_.avvia([this, avvio, microfono = config_.testo("microfono")] {
      avvia_microfono(avvio, microfono);
    });
  } catch (const std::system_error& e) {
    servizi_.beep_errore();
    segnala(errori::AUDIO, "MICROFONO", e);
    return;
  }
  avvio_ = avvio;
  bool finito;
  {
    std::unique_lock la(avvio->blocco);
    finito = avvio->fine.wait_for(la, ATTESA_AVVIO_MICROFONO, [&] { return avvio->finito; });
  }
  if (finito) {
    esito_avvio(*avvio, false);
    return;
  }
  // The worker handles the start when it ends; meanwhile the user hears from us in a few seconds.
  try {
    lavori_audio_.avvia([this, avvio] {
      {
        std::unique_lock la(avvio->blocco);
        if (avvio->fine.wait_until(la, avvio->pressione + AVVISO_AUDIO_MUTO,
                                   [&] { return avvio->finito; }))
          return;
      }
      std::scoped_lock lp(blocco_pressione_);
      if (avvio_ == avvio) avvisa_audio_muto(*avvio);
    });
  } catch (const std::system_error&) {
    // No thread for the warning: the start's own outcome still reaches the user.
  }
}

void AppDettatura::avvia_microfono(const std::shared_ptr<AvvioMicrofono>& avvio,
                                   const std::string& microfono) {
  auto& registratore = *servizi_.registratore;
  std::exception_ptr errore;
  try {
    registratore.avvia(registratore.indice_microfono(microfono));
  } catch (...) {
    errore = std::current_exception();
  }
  {
    std::scoped_lock la(avvio->blocco);
    avvio->finito = true;
    avvio->errore = errore;
  }
  avvio->fine.notify_all();
  std::scoped_lock l(blocco_pressione_);
  // Still ours when the press stopped waiting for it.
  if (avvio_ == avvio) esito_avvio(*avvio, true);
}

void AppDettatura::esito_avvio(AvvioMicrofono& avvio, bool in_ritardo) {
  avvio_.reset();
  bool rilasciato, avvisato;
  std::exception_ptr errore;
  {
    std::scoped_lock la(avvio.blocco);
    rilasciato = avvio.rilasciato;
    avvisato = avvio.avvisato;
    errore = avvio.errore;
  }
  const double secondi =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - avvio.pressione).count();
  char dopo[48];
  std::snprintf(dopo, sizeof dopo, "%.1f s", secondi);
  if (errore) {
    try {
      std::rethrow_exception(errore);
    } catch (const std::exception& e) {
      if (avvisato) {
        // The user already knows the sound server did not answer; what it finally said is for
        // the logs only.
        errori::registra(servizi_.percorso_log_errori, errori::AUDIO, "MICROFONO", e);
        scrivi_log(std::string("[MICROFONO] Dopo ") + dopo + ": " + e.what());
      } else {
        servizi_.beep_errore();
        segnala(errori::AUDIO, "MICROFONO", e);
      }
    } catch (...) {
    }
    return;
  }
  if (in_ritardo && (rilasciato || avvisato)) {
    servizi_.registratore->scarta();
    scrivi_log(std::string("[REC] Il microfono e' partito solo dopo ") + dopo +
               ", a tasti gia' rilasciati o dopo l'avviso: registrazione scartata.");
    return;
  }
  stato_ = Stato::rec;
  servizi_.beep_avvio();
  scrivi_log("[REC] Sto registrando... parla, poi molla i tasti.");
  prepara_connessioni();
}

void AppDettatura::avvisa_audio_muto(AvvioMicrofono& avvio) {
  {
    std::scoped_lock la(avvio.blocco);
    if (avvio.avvisato) return;
    avvio.avvisato = true;
  }
  // No error beep: it would go through the very sound server that does not answer.
  errori::registra(servizi_.percorso_log_errori, errori::AUDIO, "MICROFONO",
                   "the sound server does not answer: the microphone did not start");
  scrivi_log("[MICROFONO] Il server audio non risponde: il microfono non parte.");
  mostra_toast("err_audio_muto");
}

namespace {
// The connection opened while the user speaks: as long as a request's connection may take, and no
// longer for the short answer to its HEAD.
constexpr http::Tempi TEMPI_PREPARAZIONE{5.0, 5.0};
}  // namespace

void AppDettatura::prepara_connessioni() {
  std::vector<std::string> basi;
  const Rotta via = rotta();
  if (via.servizio()) {
    basi.push_back(indirizzi::url_api());
  } else {
    if (const auto stt = stt_attivo()) {
      if (const auto s = indirizzi::servizio_di(*stt)) basi.push_back(indirizzi::base(*s));
    }
    const Opzioni o = opzioni();
    if (via.llm && (o.modalita != "nessuna" || !o.lingua_uscita.empty())) {
      if (const auto s = indirizzi::servizio_di(*via.llm)) basi.push_back(indirizzi::base(*s));
    }
  }
  std::sort(basi.begin(), basi.end());
  basi.erase(std::unique(basi.begin(), basi.end()), basi.end());
  if (basi.empty()) return;
  // A job holding nothing of the controller's: the recording never waits for the network, and a
  // press is a human's, so these jobs never pile up.
  try {
    lavori_.avvia([basi = std::move(basi)] {
      for (const auto& base : basi) {
        http::prepara_connessione({.url = base, .tempi = TEMPI_PREPARAZIONE});
      }
    });
  } catch (const std::system_error&) {
    // No thread: the request opens its own connection, as it always could.
  }
}

namespace {

// How long after the press the take's first sample was captured, for the debug log.
void annota_primo_campione(std::chrono::steady_clock::time_point pressione,
                           std::optional<std::chrono::steady_clock::time_point> primo) {
  if (!primo || !platform::debuglog::attivo()) return;
  const double ms = std::chrono::duration<double, std::milli>(*primo - pressione).count();
  char buf[96];
  std::snprintf(buf, sizeof buf, "primo campione %.1f ms dopo la pressione", ms);
  platform::debuglog::log("REC", buf);
}

}  // namespace

void AppDettatura::fine_pressione() {
  std::scoped_lock l(blocco_pressione_);
  if (avvio_) {
    // Released before the microphone started: the start, when it ends, records nothing.
    std::scoped_lock la(avvio_->blocco);
    avvio_->rilasciato = true;
    return;
  }
  Tappe tappe;
  auto& registratore = *servizi_.registratore;
  if (!registratore.is_attivo()) return;
  std::optional<fs::path> wav;
  try {
    wav = registratore.ferma();
  } catch (const std::exception& e) {
    // The take could not be written (temporary folder full or gone): say so instead of dropping it.
    servizi_.beep_errore();
    stato_ = Stato::nascosto;
    segnala(errori::classifica(e), "MICROFONO", e);
    return;
  }
  servizi_.beep_stop();
  annota_primo_campione(pressione_, registratore.primo_campione());
  if (!wav) {
    stato_ = Stato::nascosto;
    scrivi_log("[REC] Nessun audio registrato.");
    return;
  }
  stato_ = Stato::lavoro;
  tappe.segna("stop e WAV");
  const int generazione = generazione_.load();
  lavori_.avvia([this, wav = *wav, generazione, tappe] {
    elabora(wav, generazione, tappe);
    fine_elaborazione(generazione);
  });
}

void AppDettatura::annulla_registrazione() {
  std::scoped_lock l(blocco_pressione_);
  if (avvio_) {
    std::scoped_lock la(avvio_->blocco);
    avvio_->rilasciato = true;
    return;
  }
  if (!servizi_.registratore->is_attivo()) return;
  servizi_.registratore->scarta();
  stato_ = Stato::nascosto;
  servizi_.beep_stop();
  scrivi_log("[ANNULLA] Registrazione annullata: audio scartato.");
}

void AppDettatura::annulla_elaborazione() {
  Stato atteso = Stato::lavoro;
  if (!stato_.compare_exchange_strong(atteso, Stato::nascosto)) return;
  ++generazione_;
  scrivi_log("[ANNULLA] Trascrizione annullata: risultato scartato.");
}

void AppDettatura::riprova_dettatura() {
  if (!wav_in_attesa() || servizi_.registratore->is_attivo()) return;
  if (!rete_.connessa()) {
    servizi_.beep_errore();
    mostra_toast("toast_offline");
    return;
  }
  std::vector<fs::path> tenuti;
  {
    std::scoped_lock l(blocco_attesa_);
    tenuti.swap(in_attesa_);
  }
  if (tenuti.empty()) return;
  stato_ = Stato::lavoro;
  const int generazione = generazione_.load();
  // Oldest first, each pasted as it comes back; when one is kept again, the rest stay kept behind
  // it without being tried: whatever stopped it stops them too.
  lavori_.avvia([this, tenuti = std::move(tenuti), generazione] {
    for (std::size_t i = 0; i < tenuti.size(); ++i) {
      if (elabora(tenuti[i], generazione) == Esito::fatto && corrente(generazione)) continue;
      std::scoped_lock l(blocco_attesa_);
      for (std::size_t j = i + 1; j < tenuti.size(); ++j) in_attesa_.push_back(tenuti[j]);
      break;
    }
    fine_elaborazione(generazione);
  });
}

void AppDettatura::scarta_riprova() {
  std::vector<fs::path> tenuti;
  {
    std::scoped_lock l(blocco_attesa_);
    tenuti.swap(in_attesa_);
  }
  if (tenuti.empty()) return;
  for (const auto& wav : tenuti) chiudi_dettato(wav);
  stato_ = Stato::nascosto;
  scrivi_log(tenuti.size() == 1
                 ? std::string("[RIPROVA] Dettato in attesa scartato.")
                 : "[RIPROVA] " + std::to_string(tenuti.size()) + " dettati in attesa scartati.");
}

void AppDettatura::incolla(const std::string& testo) {
  lavori_.avvia([this, testo] { incolla_o_avvisa(testo); });
}

}  // namespace vocara::dettatura
