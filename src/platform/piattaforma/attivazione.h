#pragma once
// Where every trigger of a dictation meets: the X keyboard listener, the desktop's shortcuts
// portal, the keyboards read through evdev and the control command. Whatever trigger they come
// from, press and release reach the handlers strictly alternating; a press while held is nothing
// (a desktop that repeats its shortcut, two triggers hearing the same keys), and a hold that is
// never released ends on its own.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace vocara::piattaforma {

// The longest recording: ten minutes of 16 kHz mono 16-bit audio are 19.2 MB, under the 25 MB
// that the speech-to-text services take in one upload. A desktop that loses a key release (focus
// taken by a lock screen, a compositor that restarts) must not leave the microphone open for ever.
inline constexpr std::chrono::milliseconds PRESSIONE_MASSIMA = std::chrono::minutes(10);

class Attivazione {
 public:
  Attivazione(std::function<void()> su_pressione, std::function<void()> su_rilascio,
              std::chrono::milliseconds massimo = PRESSIONE_MASSIMA);
  // Stops the clock of the longest hold; calls nothing.
  ~Attivazione();
  Attivazione(const Attivazione&) = delete;
  Attivazione& operator=(const Attivazione&) = delete;

  // `da` names the trigger in the debug log. Any thread; the handlers run on the caller's thread,
  // one at a time (the clock's thread for a hold that ran out).
  void premi(std::string_view da);
  void rilascia(std::string_view da);
  // For desktops that only run a command when the keys go down: press, then release.
  void alterna(std::string_view da);

  bool premuta() const { return premuta_.load(); }

 private:
  void rilascia_bloccato(std::string_view da);
  void orologio();

  std::function<void()> su_pressione_, su_rilascio_;
  const std::chrono::milliseconds massimo_;
  // Held while a handler runs, so that the handlers run one at a time and in order.
  std::mutex blocco_;
  std::condition_variable sveglia_;
  std::atomic<bool> premuta_{false};
  bool fine_ = false;
  std::chrono::steady_clock::time_point scadenza_;
  std::thread orologio_;
};

}  // namespace vocara::piattaforma
