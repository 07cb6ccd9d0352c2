// Commands on the selection: the text selected in another program goes through the same
// processing as a dictation and replaces the selection in place, with a short undo.
#include <system_error>

#include "account/servizio.h"
#include "core/errori.h"
#include "core/utf8.h"
#include "dettatura/app_dettatura.h"
#include "processing/cleanup.h"
#include "processing/opzioni.h"
#include "traduzioni/traduzioni.h"

namespace vocara::dettatura {

namespace {

// The failure of a command on the own-key route without a language model.
class SenzaMotore : public std::runtime_error {
 public:
  SenzaMotore() : std::runtime_error("nessun motore AI configurato") {}
};

opzioni::Contesto contesto_catalogo() {
  opzioni::Contesto c;
  c.lingua = traduzioni::lingua_corrente();
  c.testi = [](const std::string& chiave) {
    return traduzioni::esiste_chiave(chiave) ? traduzioni::t(chiave) : std::string();
  };
  return c;
}

}  // namespace

bool AppDettatura::applica_alla_selezione(const std::string& testo) {
  const std::string modalita = config_.testo("modalita", "pulizia");
  const std::string lingua_uscita = config_.testo("lingua_uscita");
  if (modalita == "nessuna" && lingua_uscita.empty()) {
    _avviso("cmd_niente_da_fare", std::nullopt, nullptr);
    return false;
  }
  const int generazione = generazione_.load();
  _avvia_lavoro([this, testo, generazione] { _esegui_comando(testo, generazione); });
  return true;
}

void AppDettatura::_esegui_comando(std::string selezionato, int generazione) {
  const std::string modalita = config_.testo("modalita", "pulizia");
  const std::string lingua_uscita = config_.testo("lingua_uscita");
  std::string stile = config_.testo("stile");
  if (!opzioni::con_stile(config_, contesto_catalogo(), modalita)) stile.clear();

  const std::string token = _token();
  const bool servizio = !token.empty();
  const std::vector<std::string> vocabolario = config_.lista_testi("vocabolario");
  const std::optional<std::string> llm =
      servizio ? std::optional<std::string>("vocara") : llm_attivo();
  const std::string motore = llm.value_or("");
  stato_ = Stato::lavoro;

  try {
    std::string nuovo;
    bool scartata;
    if (servizio) {
      const auto r = account::ripulisci(token, selezionato, vocabolario, modalita, lingua_uscita,
                                        stile, "", "selezione");
      nuovo = r.testo;
      scartata = r.scartato;
    } else {
      if (!llm) throw SenzaMotore();
      nuovo = cleanup::ripulisci(selezionato, *llm, config_.valore_in("/llm/" + *llm), vocabolario,
                                 modalita, lingua_uscita, stile);
      scartata = cleanup::risposta_non_valida(selezionato, nuovo, modalita, lingua_uscita);
    }
    if (!_corrente(generazione)) return;

    if (scartata) {
      servizi_.beep_errore();
      _toast("toast_llm_rifiuto");
      errori::registra(servizi_.percorso_log_errori, errori::SERVIZIO, "LLM_RISPOSTA_NON_VALIDA",
                       motore + ": risposta scartata (selezione)");
    } else {
      // The selection was captured at the click and processing took seconds: touch the other
      // program only if it still shows the same selection.
      const std::string ora = servizi_.leggi_selezione ? servizi_.leggi_selezione() : std::string();
      if (utf8::senza_spazi_ai_lati(ora) != utf8::senza_spazi_ai_lati(selezionato)) {
        servizi_.copia_appunti(nuovo);
        _toast("cmd_selezione_cambiata");
      } else if (!servizi_.scrivi_testo(nuovo)) {
        _log("[INCOLLA] Bloccato dalla finestra attiva: testo negli appunti.");
        _toast("toast_incolla");
      } else {
        {
          std::scoped_lock l(blocco_comando_);
          ultimo_comando_ = Comando{selezionato, nuovo, std::chrono::steady_clock::now()};
        }
        _avviso("cmd_annulla", ANNULLA_COMANDO_S, [this] { annulla_ultimo_comando(); });
        storia_.aggiungi({.testo = nuovo,
                          .grezzo = selezionato,
                          .lingua = config_.testo("lingua"),
                          .elaborazione = modalita,
                          .stile = stile,
                          .scrivi_in = lingua_uscita,
                          .llm = motore,
                          .sorgente = "selezione"});
      }
    }
  } catch (const account::LimiteRaggiunto&) {
    if (!_corrente(generazione)) return;
    servizi_.beep_errore();
  } catch (const account::NonAutorizzato&) {
    if (!_corrente(generazione)) return;
    servizi_.beep_errore();
    _toast("toast_login_scaduto");
  } catch (const std::exception& e) {
    if (!_corrente(generazione)) return;
    servizi_.beep_errore();
    segnala(errori::classifica(e), "SELEZIONE " + motore, e);
  }
  if (_corrente(generazione)) stato_ = Stato::nascosto;
}

void AppDettatura::annulla_ultimo_comando() {
  {
    std::scoped_lock l(blocco_comando_);
    if (!ultimo_comando_) return;
    ultimo_comando_.reset();
  }
  servizi_.annulla();
  _avviso("cmd_ripristinato", std::nullopt, nullptr);
}

}  // namespace vocara::dettatura
