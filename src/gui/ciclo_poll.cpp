#include "gui/ciclo_poll.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <exception>

#include "core/errori.h"

namespace vocara::gui {

CicloPoll::CicloPoll(QObject* genitore) : QObject(genitore) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &CicloPoll::tick);
}

void CicloPoll::gestisci(std::string_view tipo, Gestore gestore) {
  gestori_.insert_or_assign(std::string(tipo), std::move(gestore));
}

void CicloPoll::aggiungi_passo(OrdinePasso ordine, std::string nome, std::function<void()> passo) {
  passi_.emplace(ordine, std::make_pair(std::move(nome), std::move(passo)));
}

void CicloPoll::veglia(std::string nome, std::function<bool()> sveglio) {
  veglie_.emplace_back(std::move(nome), std::move(sveglio));
}

void CicloPoll::avvia() {
  if (fermo_) return;
  avviato_ = true;
  timer_.start(AGGIORNA_MS);
}

void CicloPoll::sveglia() {
  if (sveglia_in_arrivo_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        sveglia_in_arrivo_ = false;
        if (!avviato_ || fermo_) return;
        a_riposo_ = false;
        // Never faster than the short pace: a worker writing many lines, or a step whose own line
        // wakes the loop, gets ticks AGGIORNA_MS apart as before, not a spinning loop.
        const qint64 trascorsi = ultimo_giro_.isValid() ? ultimo_giro_.elapsed() : AGGIORNA_MS;
        if (trascorsi >= AGGIORNA_MS) {
          tick();
        } else if (const int resto = static_cast<int>(AGGIORNA_MS - trascorsi);
                   !timer_.isActive() || timer_.remainingTime() > resto) {
          timer_.start(resto);
        }
      },
      Qt::QueuedConnection);
}

void CicloPoll::sveglia_al_puntatore() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool CicloPoll::eventFilter(QObject* oggetto, QEvent* evento) {
  switch (evento->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::MouseButtonPress: sveglia(); break;
    default: break;
  }
  return QObject::eventFilter(oggetto, evento);
}

bool CicloPoll::qualcuno_sveglio() {
  bool sveglio = false;
  for (auto& [nome, chiedi] : veglie_) {
    protetto([&] { sveglio = sveglio || chiedi(); });
    if (sveglio) return true;
  }
  return false;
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
  if (in_corso_) {
    ripeti_ = true;
    return;
  }
  in_corso_ = true;
  ultimo_giro_.start();
  do {
    ripeti_ = false;
    giro();
  } while (ripeti_ && !fermo_);
  in_corso_ = false;
  if (fermo_) return;
  // A fault reported by a step is a log line: it reaches the session log on the next tick, at
  // once.
  const bool sveglio = qualcuno_sveglio();
  a_riposo_ = !sveglio;
  timer_.start(sveglio ? AGGIORNA_MS : RIPOSO_MS);
}

void CicloPoll::giro() {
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
}

}  // namespace vocara::gui
