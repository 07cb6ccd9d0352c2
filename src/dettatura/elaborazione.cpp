// The jobs of the controller: a dictation from its WAV to the pasted text, and the steps it shares
// with a command on the selection (the route, the AI step, the paste, the reaction to a failure).
#include <cstdio>
#include <system_error>

#include "account/servizio.h"
#include "audio_rec/wav.h"
#include "core/correzioni.h"
#include "core/errori.h"
#include "dettatura/app_dettatura.h"
#include "processing/cleanup.h"
#include "processing/stt.h"

namespace vocara::dettatura {

namespace fs = std::filesystem;

namespace {

std::string secondi(std::chrono::steady_clock::time_point da) {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - da).count();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

// The failure of a job on the own-key route without a language model.
class SenzaMotore : public std::runtime_error {
 public:
  SenzaMotore() : std::runtime_error("nessun motore AI configurato") {}
};

}  // namespace

// --- the steps both jobs share ----------------------------------------------------------------

bool AppDettatura::incolla_o_avvisa(const std::string& testo) {
  if (servizi_.scrivi_testo(testo)) return true;
  scrivi_log("[INCOLLA] Bloccato dalla finestra attiva: testo negli appunti.");
  mostra_toast("toast_incolla");
  return false;
}

AppDettatura::Rotta AppDettatura::rotta() const {
  Rotta r{.token = token_account()};
  r.llm = r.servizio() ? std::optional<std::string>("vocara") : llm_attivo();
  return r;
}

AppDettatura::Opzioni AppDettatura::opzioni() const {
  return {.vocabolario = config_.lista_testi("vocabolario"),
          .modalita = config_.testo("modalita", "pulizia"),
          .stile = config_.testo("stile"),
          .lingua_uscita = config_.testo("lingua_uscita")};
}

AppDettatura::Elaborato AppDettatura::ripulisci(const Rotta& rotta, const std::string& testo,
                                                const Opzioni& o, std::string_view sorgente) const {
  if (rotta.servizio()) {
    const auto r = account::ripulisci(rotta.token, testo, o.vocabolario, o.modalita,
                                      o.lingua_uscita, o.stile, "", std::string(sorgente));
    return {r.testo, r.scartato};
  }
  if (!rotta.llm) throw SenzaMotore();
  Elaborato e;
  e.testo = cleanup::ripulisci(testo, *rotta.llm, config_.valore_in("/llm/" + *rotta.llm),
                               o.vocabolario, o.modalita, o.lingua_uscita, o.stile);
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
  } catch (const account::NonAutorizzato& e) {
    if (login_a_parte) {
      mostra_toast("toast_login_scaduto");
      scrivi_log("[ACCOUNT] Login scaduto: accedi di nuovo dalla finestra Account.");
    } else {
      segnala(errori::classifica(e), contesto, e);
    }
  } catch (const std::exception& e) {
    const std::string_view categoria = errori::classifica(e);
    if (prima_del_messaggio) prima_del_messaggio(categoria);
    segnala(categoria, contesto, e);
  } catch (...) {
    segnala(errori::SERVIZIO, contesto, std::runtime_error("errore sconosciuto"));
  }
  return true;
}

void AppDettatura::tieni_per_riprova(const fs::path& wav) {
  const fs::path destinazione = servizi_.cartella_temporanea / NOME_WAV_RIPROVA;
  std::error_code ec;
  const bool stesso = fs::absolute(wav, ec) == fs::absolute(destinazione, ec);
  if (!stesso) {
    fs::copy_file(wav, destinazione, fs::copy_options::overwrite_existing, ec);
    if (ec) return;  // the dictation is lost: nothing to offer
  }
  {
    std::scoped_lock l(blocco_attesa_);
    wav_in_attesa_ = destinazione;
  }
  mostra_toast("toast_dettato_in_attesa");
  scrivi_log("[RIPROVA] Rete assente: dettato tenuto da parte, pronto da rimandare.");
}

void AppDettatura::elabora(fs::path wav, int generazione) {
  const Rotta via = rotta();
  const std::string token = via.token;
  const std::vector<std::string> vocabolario = config_.lista_testi("vocabolario");
  const std::string durata = audio::durata_wav(wav);
  const std::string nome_stt = via.servizio() ? "vocara" : stt_attivo().value_or("");

  try {
    const std::string lingua = config_.testo("lingua");
    auto inizio = std::chrono::steady_clock::now();
    std::string testo;
    if (via.servizio()) {
      testo = account::trascrivi(token, wav, lingua)["testo"].get<std::string>();
    } else {
      testo =
          stt::trascrivi(wav, nome_stt, config_.valore_in("/stt/" + nome_stt), lingua, vocabolario);
    }
    rete_.segnala_successo();
    if (testo.empty()) {
      scrivi_log("[STT] Trascrizione vuota.");
    } else {
      scrivi_log("[STT " + nome_stt + " " + secondi(inizio) + "s] " + testo);
      if (!corrente(generazione)) return;

      const std::string grezzo = testo;
      testo = correzioni::applica(testo);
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
          scrivi_log("[LLM " + nome_llm + " " + secondi(inizio) + "s] " + risposta.testo);
          if (risposta.scartato) {
            if (!corrente(generazione)) return;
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
          if (!reagisci(std::current_exception(), generazione, "LLM " + via.motore(), false))
            return;
          nome_llm.clear();
        }
      }

      if (!corrente(generazione)) return;
      storia_.aggiungi({.testo = finale,
                        .grezzo = grezzo,
                        .lingua = lingua,
                        .elaborazione = o.modalita,
                        .stile = o.stile,
                        .scrivi_in = o.lingua_uscita,
                        .stt = nome_stt,
                        .llm = nome_llm,
                        .durata_s = durata});
      incolla_o_avvisa(finale);
    }
  } catch (...) {
    reagisci(std::current_exception(), generazione, "STT " + nome_stt, true,
             [&](std::string_view categoria) {
               if (categoria != errori::RETE) return;
               rete_.segnala_errore();
               tieni_per_riprova(wav);
             });
  }

  if (corrente(generazione)) stato_ = wav_in_attesa() ? Stato::riprova : Stato::nascosto;
}

}  // namespace vocara::dettatura
