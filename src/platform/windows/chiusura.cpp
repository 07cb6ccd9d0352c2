// The console's control events (Ctrl+C, Ctrl+Break, its window closed) when Vocara runs attached
// to one; the session's end reaches the interface as a window message instead.
#include "platform/chiusura.h"

#include <windows.h>

#include <mutex>

namespace vocara::platform {

namespace {

std::function<void()>& richiesta() {
  static std::function<void()> quando;
  return quando;
}

BOOL WINAPI al_controllo(DWORD evento) {
  switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      // The handler runs on a thread of its own that the system creates for it.
      if (richiesta()) richiesta()();
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

bool alla_richiesta_di_chiusura(std::function<void()> quando) {
  static std::once_flag una_volta;
  bool installato = false;
  std::call_once(una_volta, [&] {
    richiesta() = std::move(quando);
    installato = SetConsoleCtrlHandler(al_controllo, TRUE) != 0;
  });
  return installato;
}

}  // namespace vocara::platform
