#include "platform/piattaforma/attivazione.h"

#include <exception>
#include <string>

#include "platform/debuglog.h"

namespace vocara::piattaforma {

namespace {

void chiama(const std::function<void()>& gestore, std::string_view nome) {
  if (!gestore) return;
  // A failing handler must not take a trigger's thread down: the next press has to work.
  try {
    gestore();
  } catch (const std::exception& e) {
    platform::debuglog::log("HOTKEY", "errore in " + std::string(nome) + "(): " + e.what());
  } catch (...) {
    platform::debuglog::log("HOTKEY", "errore in " + std::string(nome) + "()");
  }
}

}  // namespace

Attivazione::Attivazione(std::function<void()> su_pressione, std::function<void()> su_rilascio,
                         std::chrono::milliseconds massimo)
    : su_pressione_(std::move(su_pressione)),
      su_rilascio_(std::move(su_rilascio)),
      massimo_(massimo),
      orologio_([this] { orologio(); }) {}

Attivazione::~Attivazione() {
  {
    std::scoped_lock l(blocco_);
    fine_ = true;
  }
  sveglia_.notify_all();
  orologio_.join();
}

void Attivazione::premi(std::string_view da) {
  std::scoped_lock l(blocco_);
  if (premuta_) return;
  premuta_ = true;
  scadenza_ = std::chrono::steady_clock::now() + massimo_;
  platform::debuglog::log("HOTKEY", "pressione da " + std::string(da) + " -> su_pressione()");
  sveglia_.notify_all();
  chiama(su_pressione_, "su_pressione");
}

void Attivazione::rilascia(std::string_view da) {
  std::scoped_lock l(blocco_);
  rilascia_bloccato(da);
}

void Attivazione::alterna(std::string_view da) {
  std::unique_lock l(blocco_);
  if (premuta_) return rilascia_bloccato(da);
  l.unlock();
  premi(da);
}

void Attivazione::rilascia_bloccato(std::string_view da) {
  if (!premuta_) return;
  premuta_ = false;
  platform::debuglog::log("HOTKEY", "rilascio da " + std::string(da) + " -> su_rilascio()");
  sveglia_.notify_all();
  chiama(su_rilascio_, "su_rilascio");
}

void Attivazione::orologio() {
  std::unique_lock l(blocco_);
  while (!fine_) {
    if (!premuta_) {
      sveglia_.wait(l);
    } else if (sveglia_.wait_until(l, scadenza_) == std::cv_status::timeout && premuta_ &&
               std::chrono::steady_clock::now() >= scadenza_) {
      rilascia_bloccato("tempo massimo");
    }
  }
}

}  // namespace vocara::piattaforma
