#pragma once
// Putting text into whatever field has the keyboard focus in the program in front: the whole text
// goes on the clipboard and a Ctrl+V is simulated; the text is never typed key by key. It stays on
// the clipboard afterwards, so a paste that was refused can still be done by hand.
//
// Every call can block for a few seconds: call them from a worker thread, never from the
// interface's thread.

#include <string>

namespace vocara::platform {

// What became of a text to paste.
enum class EsitoScrittura {
  incollato,       // Ctrl+V was sent, or `testo` was empty (then nothing is touched)
  negli_appunti,   // on the clipboard, but no key could be sent: the user pastes it
  nessuno_scrive,  // on the clipboard, and nothing can type on this desktop: the user pastes it
  non_copiato,     // not even the clipboard took it
};

EsitoScrittura scrivi_testo(const std::string& testo);

// Simulates Ctrl+Z in the focused field, without touching the clipboard. True when the keys were
// sent.
bool annulla();

// Puts `testo` on the clipboard, without any keystroke. False when it could not.
bool copia_appunti(const std::string& testo);

}  // namespace vocara::platform
