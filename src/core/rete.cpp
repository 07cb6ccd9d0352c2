#include "core/rete.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace vocara::rete {

double adesso_s() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

Connettivita::Connettivita(Misura misura, Orologio orologio)
    : misura_(std::move(misura)), orologio_(std::move(orologio)) {}

bool Connettivita::connessa() {
  const double ora = orologio_();
  if (ora < offline_fino_a_.load()) return false;
  if (ora - ultimo_controllo_.load() > CACHE_S) {
    ultimo_esito_.store(misura_());
    ultimo_controllo_.store(ora);
  }
  return ultimo_esito_.load();
}

void Connettivita::segnala_errore() {
  offline_fino_a_.store(orologio_() + FIDUCIA_ERRORE_S);
}

void Connettivita::segnala_successo() {
  offline_fino_a_.store(0.0);
  ultimo_controllo_.store(0.0);
}

namespace {

std::mutex misura_blocco;
Misura misura_sistema = [] { return true; };

}  // namespace

Connettivita& connettivita() {
  static Connettivita c([] {
    std::scoped_lock l(misura_blocco);
    return misura_sistema();
  });
  return c;
}

void imposta_misura(Misura misura) {
  std::scoped_lock l(misura_blocco);
  misura_sistema = std::move(misura);
}

bool connessa() {
  return connettivita().connessa();
}
void segnala_errore() {
  connettivita().segnala_errore();
}
void segnala_successo() {
  connettivita().segnala_successo();
}

}  // namespace vocara::rete
