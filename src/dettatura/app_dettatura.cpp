#include "dettatura/app_dettatura.h"

#include <iostream>
#include <system_error>

#include "core/errori.h"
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
      storia_(servizi_.percorso_storia) {
  stt_attivo_ = testo_o_assente(config_.testo("stt_attivo"));
  llm_attivo_ = testo_o_assente(config_.testo("llm_attivo"));
  ciclo_dizionario_ = std::thread([this] { ciclo_dizionario(); });
  ricarica_provider();
}

AppDettatura::~AppDettatura() {
  {
    std::scoped_lock l(blocco_ciclo_);
    fermo_ = true;
  }
  sveglia_ciclo_.notify_all();
  if (ciclo_dizionario_.joinable()) ciclo_dizionario_.join();
  attendi_lavori(std::chrono::minutes(5));
}

void AppDettatura::collega(Hook hook) {
  std::scoped_lock l(blocco_hook_);
  hook_ = std::move(hook);
}

void AppDettatura::scrivi_log(const std::string& riga) const {
  std::function<void(const std::string&)> log;
  {
    std::scoped_lock l(blocco_hook_);
    log = hook_.log;
  }
  if (log) {
    log(riga);
  } else {
    std::cout << riga << std::endl;
  }
}

void AppDettatura::mostra_toast(std::string_view chiave) const {
  std::function<void(const std::string&)> toast;
  {
    std::scoped_lock l(blocco_hook_);
    toast = hook_.mostra_toast;
  }
  if (toast) toast(traduzioni::t(chiave));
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
    return nome + "/" + config_.testo_in(std::string("/") + tabella + "/" + nome + "/modello");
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
  mostra_toast(errori::chiave_messaggio(categoria, propria));
  scrivi_log("[" + contesto + "] " + errore.what());
}

// --- jobs ------------------------------------------------------------------------------------

void AppDettatura::avvia_lavoro(std::function<void()> lavoro) {
  {
    std::scoped_lock l(blocco_lavori_);
    ++lavori_;
  }
  std::thread([this, lavoro = std::move(lavoro)] {
    try {
      lavoro();
    } catch (...) {
      // every effect of a job is already handled inside it; nothing may escape a thread
    }
    std::scoped_lock l(blocco_lavori_);
    --lavori_;
    fine_lavoro_.notify_all();
  }).detach();
}

bool AppDettatura::attendi_lavori(std::chrono::milliseconds limite) const {
  std::unique_lock l(blocco_lavori_);
  return fine_lavoro_.wait_for(l, limite, [this] { return lavori_ == 0; });
}

std::optional<fs::path> AppDettatura::wav_in_attesa() const {
  std::scoped_lock l(blocco_attesa_);
  return wav_in_attesa_;
}

// --- dictation -------------------------------------------------------------------------------

void AppDettatura::inizio_pressione() {
  std::scoped_lock l(blocco_pressione_);
  auto& registratore = *servizi_.registratore;
  if (registratore.is_attivo()) return;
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
  try {
    registratore.avvia(registratore.indice_microfono(config_.testo("microfono")));
  } catch (const std::exception& e) {
    servizi_.beep_errore();
    segnala(errori::AUDIO, "MICROFONO", e);
    return;
  }
  stato_ = Stato::rec;
  servizi_.beep_avvio();
  scrivi_log("[REC] Sto registrando... parla, poi molla i tasti.");
}

void AppDettatura::fine_pressione() {
  std::scoped_lock l(blocco_pressione_);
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
  if (!wav) {
    stato_ = Stato::nascosto;
    scrivi_log("[REC] Nessun audio registrato.");
    return;
  }
  stato_ = Stato::lavoro;
  const int generazione = generazione_.load();
  avvia_lavoro([this, wav = *wav, generazione] { elabora(wav, generazione); });
}

void AppDettatura::annulla_registrazione() {
  std::scoped_lock l(blocco_pressione_);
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
  std::optional<fs::path> tenuto = wav_in_attesa();
  if (!tenuto || servizi_.registratore->is_attivo()) return;
  if (!rete_.connessa()) {
    servizi_.beep_errore();
    mostra_toast("toast_offline");
    return;
  }
  {
    std::scoped_lock l(blocco_attesa_);
    wav_in_attesa_.reset();
  }
  stato_ = Stato::lavoro;
  const int generazione = generazione_.load();
  avvia_lavoro([this, wav = *tenuto, generazione] { elabora(wav, generazione); });
}

void AppDettatura::scarta_riprova() {
  std::optional<fs::path> tenuto;
  {
    std::scoped_lock l(blocco_attesa_);
    tenuto.swap(wav_in_attesa_);
  }
  if (!tenuto) return;
  std::error_code ec;
  fs::remove(*tenuto, ec);
  stato_ = Stato::nascosto;
  scrivi_log("[RIPROVA] Dettato in attesa scartato.");
}

void AppDettatura::incolla(const std::string& testo) {
  avvia_lavoro([this, testo] { incolla_o_avvisa(testo); });
}

}  // namespace vocara::dettatura
