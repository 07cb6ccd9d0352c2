// The three beeps of a dictation on Windows: the system beep, which returns when the tone ends.
#include "platform/suoni.h"

#include "platform/sondaggio_audio.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform {

// PortAudio's Windows host APIs print nothing while they are probed.
void silenzia_sondaggio_audio() noexcept {}
void dopo_il_sondaggio_audio() noexcept {}

void beep_avvio() {
  Beep(880, 120);
}
void beep_stop() {
  Beep(440, 120);
}
void beep_errore() {
  Beep(220, 350);
}

}  // namespace vocara::platform
