#pragma once
// The control command: `vocara --ptt press|release|toggle` run by the desktop's own shortcut
// settings reaches the copy of Vocara that already runs for the same user, through a socket only
// that user can use. It is how a Wayland desktop that keeps the keyboard to itself still gives
// hold-to-talk: the desktop runs "press" when the keys go down and "release" when they come up.

#include <string_view>

namespace vocara::platform {

enum class EsitoPtt {
  eseguito,           // the running copy did it
  sconosciuto,        // not one of press, release, toggle
  nessuna_copia,      // no copy of Vocara runs for this user
  socket_non_sicuro,  // the socket is another user's, or others could use it: refused
  nessuna_risposta,   // the running copy did not answer in time
  non_serve,          // this system lets the running copy hear the combination itself
};

// Sends `comando` ("press", "release" or "toggle") and waits for the running copy to carry it out.
EsitoPtt invia_comando_ptt(std::string_view comando);

}  // namespace vocara::platform
