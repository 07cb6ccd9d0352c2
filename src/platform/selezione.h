#pragma once
// The text selected in the focused control of another program, for the commands on the selection.
// Windows reads the focused control (UI Automation, the edit control's messages); an X11 session
// reads the primary selection of the focused program. Elsewhere the reader is absent, and its users
// treat that as the feature being absent: no watcher runs and the re-check before a replacement
// reads an empty text.

#include <functional>
#include <memory>
#include <string>

namespace vocara::platform::selezione {

inline constexpr double INTERVALLO_S = 0.5;
inline constexpr std::size_t MAX_CARATTERI = 20000;

// Whether this system has a selection reader (Windows; Linux in an X11 session whose server
// reports selection owners and their clients).
bool disponibile();

// Reads the selection once, now, on the calling thread: the selected text cut to MAX_CARATTERI
// characters, or empty (nothing selected, one of Vocara's own windows in front, no reader). Never
// fails.
std::string leggi_ora();

// Follows the selection on a background thread that does not keep the process alive, and calls
// `callback(testo)` only when the text differs from the last one reported (the empty text meaning
// that the selection went away). Passes made while one of Vocara's own windows is in front are
// skipped. Windows reads every INTERVALLO_S; X11 is told by the server when the selection's owner
// or the active window changes, and reads the text only while the interface can offer it
// (`offri`). Where there is no reader, `avvia` starts nothing.
class Osservatore {
 public:
  explicit Osservatore(std::function<void(const std::string&)> callback);
  ~Osservatore();
  Osservatore(const Osservatore&) = delete;
  Osservatore& operator=(const Osservatore&) = delete;

  void avvia();
  // Whether the interface can offer a command on the selection now (its switch on, the bar on
  // screen, nothing running). While it cannot, X11 reads nothing; Windows reads as always.
  void offri(bool possibile);
  // The thread stops after its current pass. On X11 no callback runs once it has returned.
  void ferma();

 private:
  struct Stato;
  std::unique_ptr<Stato> stato_;
};

}  // namespace vocara::platform::selezione
