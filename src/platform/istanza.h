#pragma once
// Single-instance marker: a second running copy would hear the same key combination and paste
// every dictation twice.

#include <filesystem>
#include <stdexcept>

namespace vocara::platform {

// The marker itself cannot be made: the text names it and why. This is not "another copy runs".
class ErroreIstanza : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when another copy already runs. A false answer leaves this process holding the marker
// (Linux: an exclusive flock on vocara_istanza.lock; Windows: the named mutex) until it ends.
// Throws ErroreIstanza when the marker cannot be created or locked for another reason.
bool istanza_gia_attiva();

// Before an orderly end: removes the files that mark this copy (Linux: the lock file and the
// socket of `vocara --ptt`) while still holding the marker, so that nothing of a copy that ended
// stays behind. The lock itself is released when the process ends. Nothing on Windows, whose
// named mutex goes with the process.
void rilascia_istanza() noexcept;

}  // namespace vocara::platform
