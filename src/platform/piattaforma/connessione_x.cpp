#include "platform/piattaforma/connessione_x.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace vocara::piattaforma {

namespace {

std::mutex blocco;
std::map<Display*, std::atomic<bool>*> connessioni;  // guarded by blocco
XIOErrorHandler gestore_precedente = nullptr;
XErrorHandler gestore_errori_precedente = nullptr;

// Xlib's own fatal-error handler ends the process before the per-connection exit handler is even
// reached, so a handler of the whole process is needed. It returns only for this module's
// connections; any other connection keeps the behaviour it had.
int errore_io(Display* d) {
  {
    std::scoped_lock l(blocco);
    const auto it = connessioni.find(d);
    if (it != connessioni.end()) {
      it->second->store(true);
      return 0;
    }
  }
  if (gestore_precedente) return gestore_precedente(d);
  std::exit(1);
}

// A request about a window that vanished meanwhile (a program that asked for the clipboard and
// closed) is no reason to end: on these connections protocol errors are ignored, and the code
// that owns them checks what it needs to.
int errore_protocollo(Display* d, XErrorEvent* e) {
  {
    std::scoped_lock l(blocco);
    if (connessioni.count(d) != 0) return 0;
  }
  return gestore_errori_precedente ? gestore_errori_precedente(d, e) : 0;
}

void fine_connessione(Display*, void* persa) {
  static_cast<std::atomic<bool>*>(persa)->store(true);
}

}  // namespace

Display* apri_display(std::atomic<bool>& persa) {
  const char* nome = std::getenv("DISPLAY");
  if (!nome || !*nome) return nullptr;
  static std::once_flag una_volta;
  std::call_once(una_volta, [] {
    XInitThreads();
    gestore_precedente = XSetIOErrorHandler(errore_io);
    gestore_errori_precedente = XSetErrorHandler(errore_protocollo);
  });
  Display* d = XOpenDisplay(nullptr);
  if (!d) return nullptr;
  {
    std::scoped_lock l(blocco);
    connessioni[d] = &persa;
  }
  XSetIOErrorExitHandler(d, fine_connessione, &persa);
  return d;
}

void chiudi_display(Display* d, std::atomic<bool>& persa) {
  if (!d) return;
  XCloseDisplay(d);
  // Removed only now, since closing a broken connection can report the break once more; and only
  // if another thread has not meanwhile opened a connection at the same address.
  std::scoped_lock l(blocco);
  const auto it = connessioni.find(d);
  if (it != connessioni.end() && it->second == &persa) connessioni.erase(it);
}

}  // namespace vocara::piattaforma
