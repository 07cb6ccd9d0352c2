#include "gui/ciclo_poll.h"

#include <algorithm>
#include <exception>

#include "core/errori.h"

namespace vocara::gui {

CicloPoll::CicloPoll(QObject* genitore) : QObject(genitore) {
  timer_.setSingleShot(true);
  timer_.setInterval(AGGIORNA_MS);
  connect(&timer_, &QTimer::timeout, this, &CicloPoll::tick);
}

void CicloPoll::gestisci(std::string_view tipo, Gestore gestore) {
  gestori_.insert_or_assign(std::string(tipo), std::move(gestore));
}

void CicloPoll::aggiungi_passo(OrdinePasso ordine, std::string nome, std::function<void()> passo) {
  passi_.emplace(ordine, std::make_pair(std::move(nome), std::move(passo)));
}

void CicloPoll::avvia() {
  if (!fermo_) timer_.start();
}

void CicloPoll::segnala_guasto(const std::string& identita) {
  if (!guasti_visti_.insert(identita).second) return;
  log(PREFISSO_GUASTO + identita);
}

template <class F>
void CicloPoll::protetto(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    segnala_guasto(errori::descrivi(e));
  } catch (...) {
    segnala_guasto("eccezione sconosciuta");
  }
}

bool CicloPoll::esegui_azione(const Azione& a) {
  const auto conosciuta = [&](const auto& elenco) {
    return std::find(std::begin(elenco), std::end(elenco), a.tipo) != std::end(elenco);
  };
  const bool parola = !a.coppia && conosciuta(AZIONI_PAROLA);
  const bool coppia = a.coppia && conosciuta(AZIONI_COPPIA);
  if (parola || coppia) {
    const auto it = gestori_.find(a.tipo);
    if (it != gestori_.end()) {
      it->second(a.valore);
    } else if (a.tipo != "esci") {
      log("[POLL] Azione non ancora disponibile in questa versione: " + a.tipo);
    }
    return a.tipo != "esci";
  }
  if (a.coppia) {
    if (su_chiave_config) su_chiave_config(a.tipo, a.valore);
    return true;
  }
  log("[POLL] Azione sconosciuta ignorata: " + a.tipo);
  return true;
}

void CicloPoll::tick() {
  if (fermo_) return;
  // Queue work. Each item is guarded on its own, so a failing action does not lose the ones
  // queued after it.
  for (std::string& riga : coda_log_.prendi_tutto()) {
    protetto([&] {
      if (su_log) su_log(riga);
    });
  }
  for (std::string& testo : coda_toast_.prendi_tutto()) {
    protetto([&] {
      if (su_toast) su_toast(testo);
    });
  }
  for (const Azione& a : coda_azioni_.prendi_tutto()) {
    bool continua = true;
    protetto([&] { continua = esegui_azione(a); });
    if (!continua) {
      // esci: later actions are dropped, no step runs and no tick follows.
      fermo_ = true;
      timer_.stop();
      // The log lines queued by the exit itself still reach the session log.
      for (std::string& riga : coda_log_.prendi_tutto()) {
        protetto([&] {
          if (su_log) su_log(riga);
        });
      }
      emit terminato();
      return;
    }
  }
  for (auto& [ordine, passo] : passi_) {
    protetto([&] { passo.second(); });
  }
  // A fault reported by a step is a log line: it reaches the session log on the next tick.
  timer_.start();
}

}  // namespace vocara::gui
