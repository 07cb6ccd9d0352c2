#pragma once
// The global keyboard listener of the X session: raw key events of XInput2, heard on an X
// connection and a thread of its own, fed to StatoCombo.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/piattaforma/combo.h"

namespace vocara::piattaforma {

class AscoltoTastiX11 {
 public:
  AscoltoTastiX11(std::function<std::string()> leggi_combo, std::function<void()> su_pressione,
                  std::function<void()> su_rilascio);
  // Stops the thread (it wakes at once) and waits for it.
  ~AscoltoTastiX11();
  AscoltoTastiX11(const AscoltoTastiX11&) = delete;
  AscoltoTastiX11& operator=(const AscoltoTastiX11&) = delete;

  // Starts the thread and returns when it listens or has given up (no display, no XInput2), or
  // after ATTESA_AVVIO at most. A second call does nothing.
  void avvia();

  // True while key events are heard; false before, after a failure and once the display is gone.
  bool in_ascolto() const { return in_ascolto_.load(); }
  // Raw key events taken care of so far, repeats included. What happened before this count was
  // read is fully handled, handlers included, once the count has grown past it.
  std::uint64_t eventi_elaborati() const { return eventi_.load(); }

  static constexpr std::chrono::seconds ATTESA_AVVIO{5};

 private:
  void ciclo();
  void fine_avvio(bool ascolta);

  StatoCombo stato_;
  std::function<std::string()> leggi_combo_;
  std::thread filo_;
  int sveglia_ = -1;  // eventfd that tells the thread to stop
  std::atomic<bool> in_ascolto_{false};
  std::atomic<std::uint64_t> eventi_{0};
  std::mutex blocco_;
  std::condition_variable avviato_;
  bool avvio_finito_ = false;
};

}  // namespace vocara::piattaforma
