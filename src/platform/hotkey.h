#pragma once
// The global hold-to-talk key combination. Dictation starts when the whole combination becomes
// held anywhere on the desktop and stops when it is no longer held.

#include <functional>
#include <memory>
#include <string>

namespace vocara::platform {

struct OpzioniSorveglianza {
  // Lines for the session log: at start, which triggers the session allows and how text is
  // pasted; later, a trigger that fails and why.
  std::function<void(const std::string&)> log;
  // True when the user chose to have the keyboards read directly (Linux: evdev, for members of
  // the `input` group); asked once, at start.
  std::function<bool()> tastiere_dirette;
  // What the desktop shows next to the dictation shortcut when it asks the user to confirm it.
  std::string descrizione_scorciatoia;
  // The desktop's shortcuts portal did not bind the combination (the user declined, the desktop
  // gave it no keys, an error): the user must bind it in the desktop's own settings. Called on the
  // watcher's thread, at every such failure.
  std::function<void()> scorciatoia_non_legata;
};

// Watches the keyboard of the whole desktop on a thread of its own. `leggi_combo` is called at
// every key event and returns the combination ("shift+windows", "f8", "ctrl+alt+d": names joined
// by "+", any case, blanks ignored), so a new setting takes effect at the next key. `su_pressione`
// is called once when every name of the combination has a key held, `su_rilascio` once when that
// stops; the two strictly alternate and run on the watcher's thread, one at a time. A combination
// with an unsupported name is never satisfied. Without a desktop to listen to, the watcher writes
// that once to the debug log and does nothing.
//
// On Linux the keyboard is not always the program's to watch: a Wayland desktop keeps it to
// itself. There the watcher also takes the combination from the desktop's shortcuts portal, from
// the desktop's own shortcut settings through `vocara --ptt` (comando_ptt.h) and, when the user
// allows it, from the keyboards read directly; which of them serve follows the session
// (sessione.h). All of them end in the same two handlers, still strictly alternating.
class SorvegliaCombo {
 public:
  SorvegliaCombo(std::function<std::string()> leggi_combo, std::function<void()> su_pressione,
                 std::function<void()> su_rilascio, OpzioniSorveglianza opzioni = {});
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
