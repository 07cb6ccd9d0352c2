// Commands on the selection: the text selected in another program goes through the same
// processing as a dictation and replaces the selection in place, with a short undo.
#include <system_error>

#include "account/servizio.h"
#include "core/errori.h"
#include "core/utf8.h"
#include "dettatura/app_dettatura.h"
#include "dettatura/opzioni_correnti.h"
#include "processing/cleanup.h"
#include "traduzioni/traduzioni.h"

namespace vocara::dettatura {

namespace {

// The session log's line for an applied command: what was done, by which engine, to how much text
// (never the text itself, which may be anything the user selected).
std::string riga_comando(const std::string& modalita, const std::string& stile,
                         const std::string& lingua_uscita, const std::string& motore,
                         const std::string& prima, const std::string& dopo) {
  std::string riga = "[SELEZIONE] " + modalita;
  if (!stile.empty()) riga += " " + stile;
  if (!lingua_uscita.empty()) riga += " -> " + lingua_uscita;
  return riga + " (" + motore + "): " + std::to_string(utf8::lunghezza(prima)) +
         " caratteri sostituiti da " + std::to_string(utf8::lunghezza(dopo)) + ".";
}

}  // namespace

bool AppDettatura::applica_alla_selezione(const std::string& testo) {
  const std::string modalita = config_.testo("modalita", "pulizia");
  const std::string lingua_uscita = config_.testo("lingua_uscita");
  if (modalita == "nessuna" && lingua_uscita.empty()) {
    mostra_avviso("cmd_niente_da_fare", std::nullopt, nullptr);
    return false;
  }
  const int generazione = generazione_.load();
  lavori_.avvia([this, testo, generazione] { esegui_comando(testo, generazione); });
  return true;
}

void AppDettatura::esegui_comando(std::string selezionato, int generazione) {
  Opzioni o = opzioni();
  if (!con_stile(config_, o.modalita)) o.stile.clear();
  const Rotta via = rotta();
  const std::string motore = via.motore();
  stato_ = Stato::lavoro;

  try {
    const Elaborato nuovo = ripulisci(via, selezionato, o, "selezione");
    if (!corrente(generazione)) return;

    if (nuovo.scartato) {
      servizi_.beep_errore();
      mostra_toast("toast_llm_rifiuto");
      errori::registra(servizi_.percorso_log_errori, errori::SERVIZIO, "LLM_RISPOSTA_NON_VALIDA",
                       motore + ": risposta scartata (selezione)");
    } else {
      // The selection was captured at the click and processing took seconds: touch the other
      // program only if it still shows the same selection.
      const std::string ora = servizi_.leggi_selezione ? servizi_.leggi_selezione() : std::string();
      if (utf8::senza_spazi_ai_lati(ora) != utf8::senza_spazi_ai_lati(selezionato)) {
        servizi_.copia_appunti(nuovo.testo);
        mostra_toast("cmd_selezione_cambiata");
        scrivi_log("[SELEZIONE] La selezione e' cambiata: niente sostituito, testo negli appunti.");
      } else if (incolla_o_avvisa(nuovo.testo)) {
        {
          std::scoped_lock l(blocco_comando_);
          ultimo_comando_ = Comando{selezionato, nuovo.testo, std::chrono::steady_clock::now()};
        }
        mostra_avviso("cmd_annulla", ANNULLA_COMANDO_S, [this] { annulla_ultimo_comando(); });
        scrivi_log(
            riga_comando(o.modalita, o.stile, o.lingua_uscita, motore, selezionato, nuovo.testo));
        storia_.aggiungi({.testo = nuovo.testo,
                          .grezzo = selezionato,
                          .lingua = config_.testo("lingua"),
                          .elaborazione = o.modalita,
                          .stile = o.stile,
                          .scrivi_in = o.lingua_uscita,
                          .llm = motore,
                          .sorgente = "selezione"});
      }
    }
  } catch (...) {
    reagisci(std::current_exception(), generazione, "SELEZIONE " + motore, true);
  }
  if (corrente(generazione)) stato_ = Stato::nascosto;
}

void AppDettatura::annulla_ultimo_comando() {
  Comando annullato;
  {
    std::scoped_lock l(blocco_comando_);
    if (!ultimo_comando_) return;
    annullato = std::move(*ultimo_comando_);
    ultimo_comando_.reset();
  }
  servizi_.annulla();
  mostra_avviso("cmd_ripristinato", std::nullopt, nullptr);
  // The entry stays, saying that the text it holds was taken back.
  storia_.segna_annullata(annullato.dopo, annullato.prima);
  scrivi_log("[SELEZIONE] Comando annullato: testo originale ripristinato.");
}

}  // namespace vocara::dettatura
