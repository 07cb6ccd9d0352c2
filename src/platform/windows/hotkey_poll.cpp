// The push-to-talk watcher on Windows: polls the physical key state every 20 ms on its own thread.
#include "platform/hotkey.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/desktop_remoto.h"
#include "platform/windows/hotkey_poll_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform {

struct SorvegliaCombo::Stato {
  std::function<std::string()> leggi_combo;
  std::function<void()> su_pressione;
  std::function<void()> su_rilascio;
  std::mutex blocco;
  std::condition_variable sveglia;
  bool fermo = false;
  std::thread thread;
};

SorvegliaCombo::SorvegliaCombo(std::function<std::string()> leggi_combo,
                               std::function<void()> su_pressione,
                               std::function<void()> su_rilascio, OpzioniSorveglianza)
    : stato_(std::make_unique<Stato>()) {
  // Windows reads the physical keys of every session kind: none of the options applies here.
  stato_->leggi_combo = std::move(leggi_combo);
  stato_->su_pressione = std::move(su_pressione);
  stato_->su_rilascio = std::move(su_rilascio);
}

SorvegliaCombo::~SorvegliaCombo() {
  {
    std::scoped_lock l(stato_->blocco);
    stato_->fermo = true;
  }
  stato_->sveglia.notify_all();
  if (stato_->thread.joinable()) stato_->thread.join();
}

void SorvegliaCombo::avvia() {
  if (stato_->thread.joinable()) return;
  Stato* s = stato_.get();
  windows::hotkey_poll::Tabella t;
  t.stato_tasto = [](int vk) { return static_cast<std::int16_t>(GetAsyncKeyState(vk)); };
  t.client_desktop_remoto = [] { return attivo_client_desktop_remoto(); };
  // The pause between checks ends early when the watcher is being destroyed.
  t.dormi = [s](std::chrono::milliseconds d) {
    std::unique_lock l(s->blocco);
    s->sveglia.wait_for(l, d, [s] { return s->fermo; });
  };
  s->thread = std::thread([s, t] {
    windows::hotkey_poll::Sorveglianza sorveglianza(t, s->leggi_combo, s->su_pressione,
                                                    s->su_rilascio);
    sorveglianza.esegui([s] {
      std::scoped_lock l(s->blocco);
      return !s->fermo;
    });
  });
}

}  // namespace vocara::platform
