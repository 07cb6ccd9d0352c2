// The selection reader of an X11 session: the primary selection, which every X program sets to the
// text the user selects, read from its owner when the focused program is that owner.
//
// The server says when the owner changes (XFixes), when the active window changes (the window
// manager's root property) and when a key or a mouse button goes up (XInput2 raw events, the end
// of a change to a selection its owner already had); the watcher waits on the connection's
// descriptor and reads nothing between those moments. The text itself is asked of the owner only
// while the interface can offer a command on it, and each request gives up after
// ATTESA_PROPRIETARIO: an owner that never answers costs that much and no more. The X-Resource
// extension tells which client and which process a window belongs to, so that Vocara's own windows
// are never read and a selection left in a program that no longer has the focus is never replaced
// from another one.
#include "platform/selezione.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/utf8.h"
#include "platform/debuglog.h"
#include "platform/piattaforma/connessione_x.h"
#include "platform/piattaforma/selezione_regole.h"
#include "platform/sessione.h"

namespace vocara::piattaforma::selezione {

namespace {

// The longest wait for the owner's answer. A program answers a local request in a few
// milliseconds; one that is hung or broken must not keep the satellite or a command waiting.
constexpr auto ATTESA_PROPRIETARIO = std::chrono::milliseconds(500);
// Enough bytes for MAX_CARATTERI characters of four bytes each, and one more to know the text was
// longer.
constexpr long MAX_BYTE = static_cast<long>(platform::selezione::MAX_CARATTERI) * 4 + 4;

struct Cliente {
  XID base = 0;
  pid_t pid = -1;
};

// The client that created `w`, and its process when the server knows it.
std::optional<Cliente> cliente_di(Display* d, Window w) {
  XResClientIdSpec chiesto{w, XRES_CLIENT_ID_PID_MASK};
  long quanti = 0;
  XResClientIdValue* valori = nullptr;
  if (XResQueryClientIds(d, 1, &chiesto, &quanti, &valori) != Success || !valori)
    return std::nullopt;
  std::optional<Cliente> c;
  for (long i = 0; i < quanti; ++i) {
    if (XResGetClientIdType(&valori[i]) == XRES_CLIENT_ID_PID) {
      // The value's first member names the X client it answers for.
      const auto& [chi, lunghezza, dati] = valori[i];
      c = Cliente{chi.client, XResGetClientPid(&valori[i])};
    }
  }
  XResClientIdsDestroy(quanti, valori);
  return c;
}

// The WM_CLASS names of `w` or of the nearest ancestor that has them.
std::optional<std::pair<std::string, std::string>> classe_di(Display* d, Window w) {
  for (int livello = 0; livello < 8 && w != None; ++livello) {
    XClassHint classe{};
    if (XGetClassHint(d, w, &classe)) {
      std::pair<std::string, std::string> nomi{classe.res_name ? classe.res_name : "",
                                               classe.res_class ? classe.res_class : ""};
      if (classe.res_name) XFree(classe.res_name);
      if (classe.res_class) XFree(classe.res_class);
      return nomi;
    }
    Window radice = None, genitore = None, *figli = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &radice, &genitore, &figli, &n)) return std::nullopt;
    if (figli) XFree(figli);
    if (genitore == radice) return std::nullopt;
    w = genitore;
  }
  return std::nullopt;
}

}  // namespace

// One connection of the reader, used by one thread at a time.
class Lettore {
 public:
  Lettore() : d_(apri_display(persa_)) {
    if (!d_) return;
    int base_err = 0, maggiore = 1, minore = 2;
    if (!XFixesQueryExtension(d_, &base_eventi_xfixes_, &base_err) ||
        !XResQueryExtension(d_, &base_err, &base_err) ||
        !XResQueryVersion(d_, &maggiore, &minore) || (maggiore == 1 && minore < 2)) {
      chiudi_display(d_, persa_);
      d_ = nullptr;
      return;
    }
    primaria_ = XA_PRIMARY;
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    incr_ = XInternAtom(d_, "INCR", False);
    proprieta_ = XInternAtom(d_, "VOCARA_SELEZIONE", False);
    attiva_ = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
  }
  ~Lettore() { chiudi_display(d_, persa_); }
  Lettore(const Lettore&) = delete;
  Lettore& operator=(const Lettore&) = delete;

  bool pronto() const { return d_ && !persa_; }
  Display* display() const { return d_; }
  int base_eventi_xfixes() const { return base_eventi_xfixes_; }
  Atom attiva() const { return attiva_; }

  // One read: absent when one of Vocara's own windows has the focus (or that cannot be told);
  // otherwise the text selected in the focused program, or empty.
  std::optional<std::string> leggi() {
    if (!pronto()) return std::string();
    Window focus = None;
    int ritorno = 0;
    XGetInputFocus(d_, &focus, &ritorno);
    if (focus == None || focus == PointerRoot) return std::string();
    const auto chi_focus = cliente_di(d_, focus);
    if (!chi_focus) return std::nullopt;
    if (chi_focus->pid == ::getpid()) return std::nullopt;

    const Window proprietario = XGetSelectionOwner(d_, primaria_);
    if (proprietario == None) return std::string();
    const auto chi_seleziona = cliente_di(d_, proprietario);
    // The selection belongs to another program than the focused one (or to Vocara): a paste would
    // land where nothing is selected.
    if (!chi_seleziona || chi_seleziona->base != chi_focus->base ||
        chi_seleziona->pid == ::getpid()) {
      return std::string();
    }
    if (const auto classe = classe_di(d_, focus);
        classe && (classe_terminale(classe->first) || classe_terminale(classe->second))) {
      return std::string();
    }
    return chiedi_testo().value_or(std::string());
  }

 private:
  // Asks the owner for the selection as UTF-8 on a window made for this request alone, so that a
  // late answer to a request given up on cannot pass for the answer to the next one.
  std::optional<std::string> chiedi_testo() {
    const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(d_, primaria_, utf8_, proprieta_, w, CurrentTime);
    XFlush(d_);
    std::optional<std::string> testo;
    bool risposto = false;
    const auto fine = std::chrono::steady_clock::now() + ATTESA_PROPRIETARIO;
    while (!risposto && !persa_) {
      XEvent ev;
      if (XCheckTypedWindowEvent(d_, w, SelectionNotify, &ev)) {
        risposto = true;
        if (ev.xselection.property != None) testo = leggi_proprieta(w);
        break;
      }
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
          fine - std::chrono::steady_clock::now());
      if (resta.count() <= 0) break;
      pollfd attesa{ConnectionNumber(d_), POLLIN, 0};
      if (::poll(&attesa, 1, static_cast<int>(resta.count()) + 1) < 0 && errno != EINTR) break;
      XEventsQueued(d_, QueuedAfterReading);
    }
    XDestroyWindow(d_, w);
    XFlush(d_);
    return testo;
  }

  std::optional<std::string> leggi_proprieta(Window w) {
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char* dati = nullptr;
    std::optional<std::string> testo;
    if (XGetWindowProperty(d_, w, proprieta_, 0, MAX_BYTE / 4, False, AnyPropertyType, &tipo,
                           &formato, &n, &resto, &dati) == Success) {
      // INCR: the owner sends the text in pieces because it is far larger than a command takes.
      if (tipo == utf8_ && formato == 8 && dati) {
        testo = testo_da_byte(std::string_view(reinterpret_cast<char*>(dati), n), resto > 0);
      }
    }
    if (dati) XFree(dati);
    XDeleteProperty(d_, w, proprieta_);
    return testo;
  }

  std::atomic<bool> persa_{false};
  Display* d_ = nullptr;
  int base_eventi_xfixes_ = 0;
  Atom primaria_ = None, utf8_ = None, incr_ = None, proprieta_ = None, attiva_ = None;
};

namespace {

bool sessione_x11() {
  return platform::scelta_sessione().tipo == platform::TipoSessione::x11;
}

}  // namespace

}  // namespace vocara::piattaforma::selezione

namespace vocara::platform::selezione {

using piattaforma::selezione::Lettore;

namespace {

// What the watcher's thread shares with the watcher; it lives as long as either of them.
struct Condiviso {
  std::function<void(const std::string&)> callback;
  std::mutex blocco_callback;  // held while the callback runs; taken before `blocco`
  std::mutex blocco;
  bool attivo = true;
  bool avviato = false;
  bool possibile = false;
  int sveglia = -1;

  void risveglia() const {
    const std::uint64_t uno = 1;
    if (sveglia >= 0) [[maybe_unused]]
      auto n = ::write(sveglia, &uno, sizeof uno);
  }

  // The watcher's thread: waits on the connection and the wake-up descriptor, reads when the
  // server said something changed and the interface can offer the selection.
  ~Condiviso() {
    if (sveglia >= 0) ::close(sveglia);
  }

  static void segui(std::shared_ptr<Condiviso> s) {
    Lettore l;
    if (!l.pronto()) return;
    Display* d = l.display();
    const Window radice = DefaultRootWindow(d);
    XFixesSelectSelectionInput(d, radice, XA_PRIMARY,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XSelectInput(d, radice, PropertyChangeMask);
    // Many programs extend or shrink a selection they already own without taking the selection
    // anew (GTK's text fields do): the end of a key or a click is when such a change is complete.
    // Raw events reach the root window whatever has the focus; without XInput2 only new owners
    // are seen.
    int opcode_xi = -1, evento_xi = 0, errore_xi = 0, maggiore_xi = 2, minore_xi = 0;
    if (XQueryExtension(d, "XInputExtension", &opcode_xi, &evento_xi, &errore_xi) &&
        XIQueryVersion(d, &maggiore_xi, &minore_xi) == Success) {
      unsigned char bit[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bit, XI_RawKeyRelease);
      XISetMask(bit, XI_RawButtonRelease);
      XIEventMask maschera{XIAllMasterDevices, static_cast<int>(sizeof bit), bit};
      XISelectEvents(d, radice, &maschera, 1);
    } else {
      opcode_xi = -1;
    }
    XFlush(d);
    std::optional<std::string> precedente;
    bool da_leggere = true;
    bool offerta_prima = false;
    while (l.pronto()) {
      while (XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == l.base_eventi_xfixes() + XFixesSelectionNotify) {
          // A selection made anew is reported even when its text is the same: the interface
          // forgets a text once a command has replaced it.
          da_leggere = true;
          precedente.reset();
        } else if ((ev.type == PropertyNotify && ev.xproperty.atom == l.attiva()) ||
                   (ev.type == GenericEvent && ev.xcookie.extension == opcode_xi)) {
          da_leggere = true;
        }
      }
      bool possibile;
      {
        std::scoped_lock b(s->blocco);
        if (!s->attivo) return;
        possibile = s->possibile;
      }
      // Coming back to an offer (a command ended, the bar came back) the selection may have been
      // extended meanwhile without a new owner: read again.
      if (possibile && !offerta_prima) da_leggere = true;
      offerta_prima = possibile;
      if (possibile && da_leggere) {
        da_leggere = false;
        try {
          const auto letto = l.leggi();
          // How much was read, never what: the selection may be anything the user selected.
          if (platform::debuglog::attivo()) {
            platform::debuglog::log(
                "SELEZIONE", letto
                                 ? "letti " + std::to_string(utf8::lunghezza(*letto)) + " caratteri"
                                 : std::string("finestra di Vocara in primo piano"));
          }
          if (letto && *letto != precedente) {
            precedente = *letto;
            // Under the lock that `ferma` takes: once it has returned, the owner of the callback
            // may go.
            std::scoped_lock c(s->blocco_callback);
            {
              std::scoped_lock b(s->blocco);
              if (!s->attivo) return;
            }
            s->callback(*letto);
          }
        } catch (...) {
        }
      }
      // A read takes events off the connection into Xlib's queue: those would not wake the poll.
      if (XEventsQueued(d, QueuedAlready) > 0) continue;
      pollfd attese[2] = {{ConnectionNumber(d), POLLIN, 0}, {s->sveglia, POLLIN, 0}};
      if (::poll(attese, 2, -1) < 0 && errno != EINTR) return;
      if (attese[1].revents & POLLIN) {
        std::uint64_t n;
        [[maybe_unused]] auto letti = ::read(s->sveglia, &n, sizeof n);
      }
    }
  }
};

}  // namespace

struct Osservatore::Stato {
  std::shared_ptr<Condiviso> c = std::make_shared<Condiviso>();
};

bool disponibile() {
  static const bool si = [] {
    if (!piattaforma::selezione::sessione_x11()) return false;
    return Lettore().pronto();
  }();
  return si;
}

std::string leggi_ora() {
  if (!disponibile()) return {};
  try {
    Lettore l;
    return l.leggi().value_or(std::string());
  } catch (...) {
    return {};
  }
}

Osservatore::Osservatore(std::function<void(const std::string&)> callback)
    : stato_(std::make_unique<Stato>()) {
  stato_->c->callback = std::move(callback);
}

Osservatore::~Osservatore() {
  ferma();
}

void Osservatore::avvia() {
  Condiviso& c = *stato_->c;
  if (!disponibile() || c.avviato) return;
  c.sveglia = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (c.sveglia < 0) return;
  c.avviato = true;
  std::thread(&Condiviso::segui, stato_->c).detach();
}

void Osservatore::offri(bool possibile) {
  Condiviso& c = *stato_->c;
  {
    std::scoped_lock l(c.blocco);
    if (c.possibile == possibile) return;
    c.possibile = possibile;
  }
  c.risveglia();
}

void Osservatore::ferma() {
  Condiviso& c = *stato_->c;
  {
    std::scoped_lock r(c.blocco_callback);
    std::scoped_lock l(c.blocco);
    c.attivo = false;
  }
  c.risveglia();
}

}  // namespace vocara::platform::selezione
