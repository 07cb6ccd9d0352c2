#include "gui/salvataggio_dizionario.h"

#include "core/errori.h"

namespace vocara::gui {

SalvataggioDizionario::SalvataggioDizionario(lavori::Lavori& lavori, Salva salva, Esito esito)
    : lavori_(lavori), stato_(std::make_shared<Stato>()) {
  stato_->salva = std::move(salva);
  stato_->esito = std::move(esito);
}

void SalvataggioDizionario::chiedi(std::vector<std::string> parole) {
  std::scoped_lock l(stato_->blocco);
  stato_->in_attesa = std::move(parole);
  if (stato_->in_corso) return;
  stato_->in_corso = true;
  lavori_.avvia([stato = stato_] { lavora(stato); });
}

void SalvataggioDizionario::lavora(const std::shared_ptr<Stato>& stato) {
  while (true) {
    std::vector<std::string> parole;
    {
      std::scoped_lock l(stato->blocco);
      if (!stato->in_attesa) {
        stato->in_corso = false;
        return;
      }
      parole = std::move(*stato->in_attesa);
      stato->in_attesa.reset();
    }
    bool nel_cloud = false;
    std::string errore;
    try {
      nel_cloud = stato->salva(parole);
    } catch (const std::exception& e) {
      errore = errori::descrivi(e);
      if (errore.empty()) errore = "errore";
    } catch (...) {
      errore = "errore sconosciuto";
    }
    try {
      stato->esito(parole.size(), nel_cloud, errore);
    } catch (...) {
      // the outcome only goes to a queue
    }
  }
}

}  // namespace vocara::gui
