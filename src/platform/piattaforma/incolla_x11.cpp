#include "platform/piattaforma/incolla_x11.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/piattaforma/connessione_x.h"

namespace vocara::piattaforma {

namespace {

// The connection the keys go out on, kept between pastes and opened again when it broke.
struct Tastiera {
  std::mutex blocco;
  std::atomic<bool> persa{false};
  Display* d = nullptr;
  bool xtest = false;

  // Call with `blocco` held.
  Display* pronta() {
    // A display that went away is noticed only by a request, and Xlib's calls after that break
    // are not all safe: one round trip first, well under a millisecond on a local display.
    if (d && !persa) XSync(d, False);
    if (d && !persa) return xtest ? d : nullptr;
    if (d) chiudi_display(d, persa);
    persa = false;
    d = apri_display(persa);
    if (!d) return nullptr;
    int evento = 0, errore = 0, maggiore = 0, minore = 0;
    xtest = XTestQueryExtension(d, &evento, &errore, &maggiore, &minore);
    return xtest ? d : nullptr;
  }
};

Tastiera& tastiera() {
  // Never destroyed: a paste may still run on a worker while the process ends.
  static auto* t = new Tastiera;
  return *t;
}

bool tasto(Display* d, KeyCode codice, bool giu) {
  return XTestFakeKeyEvent(d, codice, giu ? True : False, CurrentTime) != 0;
}

}  // namespace

std::vector<KeyCode> modificatori_premuti(Display* d) {
  std::vector<KeyCode> premuti;
  char stato[32] = {};
  XQueryKeymap(d, stato);
  XModifierKeymap* mappa = XGetModifierMapping(d);
  if (!mappa) return premuti;
  for (int i = 0; i < 8 * mappa->max_keypermod; ++i) {
    const KeyCode k = mappa->modifiermap[i];
    if (k != 0 && (stato[k / 8] & (1 << (k % 8))) != 0 &&
        std::find(premuti.begin(), premuti.end(), k) == premuti.end()) {
      premuti.push_back(k);
    }
  }
  XFreeModifiermap(mappa);
  return premuti;
}

namespace {

bool ctrl_piu_tasto(Tastiera& t, unsigned long simbolo) {
  Display* d = t.pronta();
  if (!d) return false;
  const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
  const KeyCode codice = XKeysymToKeycode(d, static_cast<KeySym>(simbolo));
  if (ctrl == 0 || codice == 0) return false;

  // The user is often still letting go of the hotkey: a Ctrl+V sent while Shift or Super is down
  // is another shortcut.
  const auto fine = std::chrono::steady_clock::now() + ATTESA_RILASCIO_MAX;
  std::vector<KeyCode> tenuti = modificatori_premuti(d);
  while (!tenuti.empty() && !t.persa && std::chrono::steady_clock::now() < fine) {
    std::this_thread::sleep_for(INTERVALLO_RILASCIO);
    tenuti = modificatori_premuti(d);
  }
  for (KeyCode k : tenuti) tasto(d, k, false);
  bool inviato = false;
  if (tasto(d, ctrl, true)) {
    inviato = tasto(d, codice, true) && tasto(d, codice, false);
    // Ctrl goes up even when the key in the middle failed: a Ctrl left down would change every
    // key the user types next.
    tasto(d, ctrl, false);
  }
  for (KeyCode k : tenuti) tasto(d, k, true);
  XSync(d, False);
  return inviato && !t.persa;
}

}  // namespace

bool ctrl_piu_tasto_x11_diretto(unsigned long simbolo) {
  Tastiera& t = tastiera();
  std::scoped_lock l(t.blocco);
  // A connection to a display that went away is noticed only when used: once more on a new one.
  for (int prova = 0; prova < 2; ++prova) {
    if (ctrl_piu_tasto(t, simbolo)) return true;
    if (!t.persa) return false;
  }
  return false;
}

}  // namespace vocara::piattaforma
