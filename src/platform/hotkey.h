#pragma once
// The global hold-to-talk key combination. Dictation starts when the whole combination becomes
// held anywhere on the desktop and stops when it is no longer held.

#include <functional>
#include <memory>
#include <string>

namespace vocara::platform {

// Watches the keyboard of the whole desktop on a thread of its own. `leggi_combo` is called at
// every key event and returns the combination ("shift+windows", "f8", "ctrl+alt+d": names joined
// by "+", any case, blanks ignored), so a new setting takes effect at the next key. `su_pressione`
// is called once when every name of the combination has a key held, `su_rilascio` once when that
// stops; the two strictly alternate and run on the watcher's thread, one at a time. A combination
// with an unsupported name is never satisfied. Without a desktop to listen to, the watcher writes
// that once to the debug log and does nothing.
class SorvegliaCombo {
 public:
  SorvegliaCombo(std::function<std::string()> leggi_combo, std::function<void()> su_pressione,
                 std::function<void()> su_rilascio);
  // Stops listening and waits for the watcher's thread to end.
  ~SorvegliaCombo();
  SorvegliaCombo(const SorvegliaCombo&) = delete;
  SorvegliaCombo& operator=(const SorvegliaCombo&) = delete;

  // Starts listening; returns once key events are heard or the watcher has given up. A second
  // call does nothing.
  void avvia();

 private:
  struct Stato;
  std::unique_ptr<Stato> stato_;
};

}  // namespace vocara::platform
