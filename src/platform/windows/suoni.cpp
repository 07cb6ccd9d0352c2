// The three beeps of a dictation on Windows: the system beep, which returns when the tone ends.
#include "platform/suoni.h"

#include "platform/windows/win32_comune.h"

namespace vocara::platform {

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
