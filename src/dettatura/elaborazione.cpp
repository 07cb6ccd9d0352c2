// The jobs of the controller: a dictation from its WAV to the pasted text, and the steps it shares
// with a command on the selection (the route, the AI step, the paste, the reaction to a failure).
#include <algorithm>
#include <cstdio>
#include <system_error>

#include "account/servizio.h"
#include "audio_rec/flac.h"
#include "audio_rec/wav.h"
#include "core/correzioni.h"
#include "core/errori.h"
#include "core/http.h"
#include "core/utf8.h"
#include "dettatura/app_dettatura.h"
#include "platform/debuglog.h"
#include "processing/cleanup.h"
#include "processing/modelli.h"
#include "processing/stt.h"
#include "traduzioni/traduzioni.h"

namespace vocara::dettatura {

namespace fs = std::filesystem;

namespace {

std::string secondi(std::chrono::steady_clock::time_point da) {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - da).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

// Takes at least this long go up to the own-key providers as FLAC: a third fewer bytes (95 ms less
// upload at 10 Mbit/s at this length, 570 ms for a minute) for under a millisecond of encoding per
// second of speech. Shorter ones, most dictations, and every take sent to the account service go
// up as their WAV file, the form every provider's checks describe.
constexpr double FLAC_DA_S = 10.0;

stt::Presa presa_da_inviare(const fs::path& wav) {
  stt::Presa presa(wav);
  const auto info = audio::leggi_info_wav(wav);
  if (!info || info->frequenza_hz <= 0 ||
      static_cast<double>(info->frame) < FLAC_DA_S * info->frequenza_hz) {
    return presa;
  }
  try {
    if (const auto file = audio::leggi_wav(wav); file && file->info.canali == 1)
      presa.flac = audio::contenuto_flac(file->campioni, file->info.frequenza_hz);
  } catch (const std::exception&) {
    // The WAV file goes up as it is.
  }
  return presa;
}

// The failure of a job on the own-key route without a language model.
class SenzaMotore : public std::runtime_error {
 public:
  SenzaMotore() : std::runtime_error("nessun motore AI configurato") {}
};

// A failure that can pass by itself, so the take is worth keeping for a retry: the network, or a
// service answering that it is overloaded, rate-limited or down for a moment (429 and 5xx). The
// status of the account service's used-up allowance is a 429 too: kept as well, it can be sent
// once the allowance is back; so is a provider's used-up balance (402), once topped up.
enum class Passeggero { no, rete, servizio };

Passeggero passeggero(const std::exception_ptr& guasto) {
  try {
    std::rethrow_exception(guasto);
  } catch (const account::LimiteRaggiunto&) {
    return Passeggero::servizio;
  } catch (const account::NonAutorizzato&) {
    return Passeggero::no;
  } catch (const modelli::ModelloNonDisponibile&) {
    // Once another model is chosen in Settings, the same take can be sent again.
    return Passeggero::servizio;
  } catch (const http::ErroreStato& e) {
    return e.stato() == 429 || e.stato() == 402 || (e.stato() >= 500 && e.stato() <= 599)
               ? Passeggero::servizio
               : Passeggero::no;
  } catch (const std::exception& e) {
    return errori::classifica(e) == errori::RETE ? Passeggero::rete : Passeggero::no;
  } catch (...) {
    return Passeggero::no;
  }
}

// A transcript or an answer as the activity log shows it: whole up to MAX_TESTO_NEL_LOG code
// points, so that a runaway answer cannot flood the log the interface draws.
std::string per_il_log(const std::string& testo) {
  const std::u32string punti = utf8::decodifica(utf8::ripara(testo));
  if (punti.size() <= MAX_TESTO_NEL_LOG) return testo;
  return utf8::codifica(punti.substr(0, MAX_TESTO_NEL_LOG)) + "… (" + std::to_string(punti.size()) +
         " caratteri)";
}

// Refuses a text longer than any dictation, like an answer too large to read.
void verifica_lunghezza(const std::string& testo, const std::string& origine) {
  if (testo.size() <= MAX_CARATTERI_TESTO || utf8::lunghezza(testo) <= MAX_CARATTERI_TESTO) return;
  throw http::ErroreTroppoGrande("Testo troppo lungo da " + origine + ": oltre " +
                                 std::to_string(MAX_CARATTERI_TESTO) + " caratteri");
}

}  // namespace

void AppDettatura::Tappe::segna(const char* nome, std::chrono::steady_clock::time_point fine) {
  fine = std::max(fine, ultima_);
  elenco_.push_back({nome, std::chrono::duration<double, std::milli>(fine - ultima_).count()});
  ultima_ = fine;
}

std::string AppDettatura::Tappe::testo() const {
  std::string righe;
  double totale = 0;
  char buf[96];
  for (const Tappa& t : elenco_) {
    std::snprintf(buf, sizeof buf, "%s %.1f ms, ", t.nome, t.ms);
    righe += buf;
    totale += t.ms;
  }
  std::snprintf(buf, sizeof buf, "in tutto %.1f ms", totale);
  return righe + buf;
}

// --- the steps both jobs share ----------------------------------------------------------------

bool AppDettatura::incolla_o_avvisa(const std::string& testo) {
  switch (servizi_.scrivi_testo(testo)) {
    case platform::EsitoScrittura::incollato:
      ++incollati_;
      avvisa_cambio();
      return true;
    case platform::EsitoScrittura::negli_appunti:
      scrivi_log("[INCOLLA] Tasti non inviati: testo negli appunti.");
      mostra_toast("toast_incolla");
      break;
    case platform::EsitoScrittura::nessuno_scrive:
      // Not a key that failed: the user must know that every dictation here ends this way.
      scrivi_log(
          "[INCOLLA] Nessuno strumento puo' scrivere su questo desktop: testo negli appunti.");
      mostra_toast("toast_incolla_a_mano");
      break;
    case platform::EsitoScrittura::non_copiato:
      // Asking for Ctrl+V now would paste whatever the clipboard held before.
      scrivi_log("[INCOLLA] Ne' incollato ne' copiato negli appunti: testo nella cronologia.");
      mostra_toast("toast_incolla_non_copiato");
      break;
  }
  return false;
}

AppDettatura::Rotta AppDettatura::rotta() const {
  Rotta r{.token = token_account()};
  r.llm = r.servizio() ? std::optional<std::string>("vocara") : llm_attivo();
  return r;
}

AppDettatura::Opzioni AppDettatura::opzioni() const {
  return {.vocabolario = vocabolario_da_inviare(config_.lista_testi("vocabolario")),
          .modalita = config_.testo("modalita", "pulizia"),
          .stile = config_.testo("stile"),
          .lingua_uscita = config_.testo("lingua_uscita")};
}

AppDettatura::Elaborato AppDettatura::ripulisci(const Rotta& rotta, const std::string& testo,
                                                const Opzioni& o, std::string_view sorgente) const {
  if (rotta.servizio()) {
    const auto r = account::ripulisci(rotta.token, testo, o.vocabolario, o.modalita,
                                      o.lingua_uscita, o.stile, "", std::string(sorgente),
                                      servizi_.tempi_rete.value_or(account::TIMEOUT_DETTATURA_S));
    verifica_lunghezza(r.testo, "LLM vocara");
    return {r.testo, r.scartato};
  }
  if (!rotta.llm) throw SenzaMotore();
  Elaborato e;
  e.testo = cleanup::ripulisci(testo, *rotta.llm, config_.record("llm", *rotta.llm), o.vocabolario,
                               o.modalita, o.lingua_uscita, o.stile,
                               servizi_.tempi_rete.value_or(cleanup::TIMEOUT_HTTP_S));
  verifica_lunghezza(e.testo, "LLM " + *rotta.llm);
  e.scartato = cleanup::risposta_non_valida(testo, e.testo, o.modalita, o.lingua_uscita);
  return e;
}

bool AppDettatura::reagisci(std::exception_ptr guasto, int generazione, const std::string& contesto,
                            bool login_a_parte,
                            const std::function<void(std::string_view)>& prima_del_messaggio) {
  if (!corrente(generazione)) return false;
  servizi_.beep_errore();
  try {
    std::rethrow_exception(guasto);
  } catch (const account::LimiteRaggiunto&) {
    // The service has already told the user of the used-up allowance on its site: a beep is enough.
    if (prima_del_messaggio) prima_del_messaggio(errori::LIMITE);
  } catch (const account::NonAutorizzato& e) {
    if (login_a_parte) {
      mostra_toast("toast_login_scaduto");
      scrivi_log("[ACCOUNT] Login scaduto: accedi di nuovo dalla finestra Account.");
    } else {
      segnala(errori::classifica(e), contesto, e);
    }
  } catch (const modelli::ModelloNonDisponibile& e) {
    // Its own message, naming the model: the generic one would send the user to the log. The
    // configuration stays as the user left it; the choice of another model is the user's.
    if (prima_del_messaggio) prima_del_messaggio(errori::SERVIZIO);
    errori::registra(servizi_.percorso_log_errori, errori::SERVIZIO, contesto, e);
    std::string testo = traduzioni::t("err_modello_sconosciuto");
    testo = traduzioni::riempi(testo, "provider", modelli::nome_provider(e.provider()));
    testo = traduzioni::riempi(testo, "modello", e.modello());
    testo = traduzioni::riempi(testo, "vicino", e.vicino());
    mostra_testo_toast(testo);
    scrivi_log("[" + contesto + "] " + e.what());
  } catch (const http::ErroreTroppoGrande& e) {
    // A message of its own: the category's would send the user to look at a key or the network.
    if (prima_del_messaggio) prima_del_messaggio(errori::SERVIZIO);
    errori::registra(servizi_.percorso_log_errori, errori::SERVIZIO, contesto, e);
    mostra_toast("toast_risposta_troppo_grande");
    scrivi_log("[" + contesto + "] " + e.what());
  } catch (const std::exception& e) {
    const std::string_view categoria = errori::classifica(e);
    if (prima_del_messaggio) prima_del_messaggio(categoria);
    segnala(categoria, contesto, e);
  } catch (...) {
    segnala(errori::SERVIZIO, contesto, std::runtime_error("errore sconosciuto"));
  }
  return true;
}

void AppDettatura::tieni_per_riprova(const fs::path& wav, bool rete) {
  fs::path tenuto = wav;
  std::error_code ec;
  // Only the takes folder is looked into at start: a take from elsewhere joins it.
  if (!fs::equivalent(wav.parent_path(), servizi_.cartella_dettati, ec)) {
    tenuto = servizi_.cartella_dettati / wav.filename();
    for (int n = 2; fs::exists(tenuto, ec); ++n) {
      tenuto = servizi_.cartella_dettati /
               (wav.stem().string() + "-" + std::to_string(n) + wav.extension().string());
    }
    fs::copy_file(wav, tenuto, ec);
    if (ec) {
      scrivi_log("[RIPROVA] Impossibile tenere da parte il dettato: " + ec.message() + ".");
      return;
    }
  }
  {
    std::scoped_lock l(blocco_attesa_);
    if (std::find(in_attesa_.begin(), in_attesa_.end(), tenuto) == in_attesa_.end())
      in_attesa_.push_back(tenuto);
  }
  if (rete) {
    mostra_toast("toast_dettato_in_attesa");
    scrivi_log("[RIPROVA] Rete assente: dettato tenuto da parte, pronto da rimandare.");
  } else {
    mostra_toast("toast_dettato_in_attesa_servizio");
    scrivi_log(
        "[RIPROVA] Servizio momentaneamente non disponibile: dettato tenuto da parte, "
        "pronto da rimandare.");
  }
}

void AppDettatura::chiudi_dettato(const fs::path& wav) const {
  std::error_code ec;
  fs::remove(wav, ec);
}

void AppDettatura::fine_elaborazione(int generazione) {
  if (corrente(generazione)) stato_ = wav_in_attesa() ? Stato::riprova : Stato::nascosto;
}

AppDettatura::Esito AppDettatura::elabora(const fs::path& wav, int generazione, Tappe tappe) {
  const Rotta via = rotta();
  const std::string token = via.token;
  const std::vector<std::string> vocabolario =
      vocabolario_da_inviare(config_.lista_testi("vocabolario"));
  const std::string durata = audio::durata_wav(wav);
  const std::string nome_stt = via.servizio() ? "vocara" : stt_attivo().value_or("");
  bool tenuto = false;

  try {
    const std::string lingua = config_.testo("lingua");
    auto inizio = std::chrono::steady_clock::now();
    // The request ends when the answer starts: the take read and sent, the provider's work done.
    // Of a second attempt (a format refused), the last answer's start counts.
    auto risposta_iniziata = inizio;
    const auto al_primo_byte = [&] { risposta_iniziata = std::chrono::steady_clock::now(); };
    std::string testo;
    if (via.servizio()) {
      testo = account::trascrivi(token, wav, lingua,
                                 servizi_.tempi_rete.value_or(account::TIMEOUT_DETTATURA_S),
                                 al_primo_byte)["testo"]
                  .get<std::string>();
    } else {
      const std::string modello = config::campo_testo(config_.record("stt", nome_stt), "modello");
      if (const auto p = stt::prompt_trascrizione(vocabolario, nome_stt, modello); p.escluse > 0) {
        scrivi_log("[STT] Il modello " + modello + " legge solo la fine del prompt: " +
                   std::to_string(p.escluse) + " voci meno recenti del dizionario non inviate.");
      }
      testo =
          stt::trascrivi(presa_da_inviare(wav), nome_stt, config_.record("stt", nome_stt), lingua,
                         vocabolario, servizi_.tempi_rete.value_or(stt::TIMEOUT_S), al_primo_byte);
    }
    verifica_lunghezza(testo, "STT " + nome_stt);
    rete_.segnala_successo();
    tappe.segna("richiesta", risposta_iniziata);
    tappe.segna("risposta");
    if (testo.empty()) {
      scrivi_log("[STT] Trascrizione vuota.");
    } else {
      scrivi_log("[STT " + nome_stt + " " + secondi(inizio) + "s] " + per_il_log(testo));
      if (!corrente(generazione)) {
        chiudi_dettato(wav);
        return Esito::fatto;
      }

      const std::string grezzo = testo;
      testo = correzioni::applica(testo);
      tappe.segna("correzioni");
      Opzioni o = opzioni();
      o.vocabolario = vocabolario;
      bool elabora = o.modalita != "nessuna" || !o.lingua_uscita.empty();
      if (elabora && !via.llm) {
        scrivi_log("[MODALITA'] Nessun motore AI configurato: incollo il testo grezzo.");
        elabora = false;
      }

      std::string finale = testo;
      std::string nome_llm;
      if (elabora) {
        inizio = std::chrono::steady_clock::now();
        try {
          const Elaborato risposta = ripulisci(via, testo, o, "");
          nome_llm = via.motore();
          scrivi_log("[LLM " + nome_llm + " " + secondi(inizio) + "s] " +
                     per_il_log(risposta.testo));
          if (risposta.scartato) {
            if (!corrente(generazione)) {
              chiudi_dettato(wav);
              return Esito::fatto;
            }
            servizi_.beep_errore();
            mostra_toast("toast_llm_rifiuto");
            errori::registra(servizi_.percorso_log_errori, errori::SERVIZIO,
                             "LLM_RISPOSTA_NON_VALIDA", nome_llm + ": risposta scartata");
            scrivi_log(
                "[LLM] Risposta non valida (messaggio invece del testo): uso la trascrizione.");
          } else {
            finale = risposta.testo;
          }
        } catch (...) {
          // The dictation goes on with the corrected transcript.
          if (!reagisci(std::current_exception(), generazione, "LLM " + via.motore(), false)) {
            chiudi_dettato(wav);
            return Esito::fatto;
          }
          nome_llm.clear();
        }
      }

      if (elabora) tappe.segna("elaborazione");
      if (!corrente(generazione)) {
        chiudi_dettato(wav);
        return Esito::fatto;
      }
      // The text reaches the user first; the take goes once it has, and the history is written
      // while the user already reads.
      incolla_o_avvisa(finale);
      tappe.segna("incolla");
      chiudi_dettato(wav);
      storia_.aggiungi({.testo = finale,
                        .grezzo = grezzo,
                        .lingua = lingua,
                        .elaborazione = o.modalita,
                        .stile = o.stile,
                        .scrivi_in = o.lingua_uscita,
                        .stt = nome_stt,
                        .llm = nome_llm,
                        .durata_s = durata});
      tappe.segna("storia");
      if (platform::debuglog::attivo()) platform::debuglog::log("TEMPI", tappe.testo());
      if (servizi_.tempi_dettatura) servizi_.tempi_dettatura(tappe.elenco());
      return Esito::fatto;
    }
  } catch (...) {
    const std::exception_ptr guasto = std::current_exception();
    const Passeggero tipo = passeggero(guasto);
    reagisci(guasto, generazione, "STT " + nome_stt, true, [&](std::string_view categoria) {
      if (categoria == errori::RETE) rete_.segnala_errore();
      if (tipo == Passeggero::no) return;
      tieni_per_riprova(wav, tipo == Passeggero::rete);
      tenuto = true;
    });
  }
  if (tenuto) return Esito::tenuto;
  chiudi_dettato(wav);
  return Esito::fatto;
}

}  // namespace vocara::dettatura
