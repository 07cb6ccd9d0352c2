#pragma once
// Putting text into whatever field has the keyboard focus in the program in front: the whole text
// goes on the clipboard and a Ctrl+V is simulated; the text is never typed key by key. It stays on
// the clipboard afterwards, so a paste that was refused can still be done by hand.
//
// Every call can block for a few seconds: call them from a worker thread, never from the
// interface's thread.

#include <string>

namespace vocara::platform {

// True when the paste was sent, or when `testo` is empty (then nothing is touched). False when it
// was not sent or failed: the text is then on the clipboard if it could be put there.
bool scrivi_testo(const std::string& testo);

// Simulates Ctrl+Z in the focused field, without touching the clipboard. True when the keys were
// sent.
bool annulla();

// Puts `testo` on the clipboard, without any keystroke. False when it could not.
bool copia_appunti(const std::string& testo);

}  // namespace vocara::platform
