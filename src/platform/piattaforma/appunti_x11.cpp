#include "platform/piattaforma/appunti_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "core/utf8.h"
#include "platform/piattaforma/connessione_x.h"

namespace vocara::piattaforma {

namespace {

// What a ChangeProperty request carries besides the data, with room to spare.
constexpr std::size_t INTESTAZIONE_RICHIESTA_BYTE = 256;
// The longest wait for the serving thread to connect or to take the clipboard: two round trips on
// a local display take well under a millisecond.
constexpr auto ATTESA_RISPOSTA = std::chrono::seconds(2);

}  // namespace

std::string in_latin1(std::string_view testo) {
  std::string uscita;
  for (const char32_t p : utf8::decodifica(utf8::ripara(testo))) {
    uscita += p <= 0xFF ? static_cast<char>(p) : '?';
  }
  return uscita;
}

// Every Xlib call on the owner's connection is made by its serving thread: a second thread on the
// same connection could wait for ever on a reply of a display that went away meanwhile. A copy is
// a request handed to that thread and answered by it.
struct AppuntiX11::Stato {
  std::mutex blocco_copia;  // one copy at a time; guards the thread's start and replacement

  std::mutex blocco;  // everything below, shared with the serving thread
  std::condition_variable cambiato;
  enum class Connessione { assente, in_corso, pronta, fallita } connessione = Connessione::assente;
  std::size_t massimo = 0;
  std::optional<std::string> richiesta;  // a text to put on the clipboard
  std::optional<bool> esito;             // the answer to the last request
  std::string testo;                     // what is served
  bool proprietario = false;
  bool basta = false;

  std::atomic<bool> persa{false};
  int sveglia = -1;  // eventfd: a request waits, or the thread must stop
  std::thread filo;

  void risveglia() const {
    const std::uint64_t uno = 1;
    [[maybe_unused]] auto n = ::write(sveglia, &uno, sizeof uno);
  }

  // Call with blocco_copia held. True when a serving thread holds a live connection.
  bool connetti() {
    {
      std::unique_lock l(blocco);
      if (connessione == Connessione::pronta && !persa) return true;
    }
    ferma();
    sveglia = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (sveglia < 0) return false;
    {
      std::scoped_lock l(blocco);
      connessione = Connessione::in_corso;
      basta = false;
    }
    persa = false;
    filo = std::thread([this] { servi(); });
    std::unique_lock l(blocco);
    cambiato.wait_for(l, ATTESA_RISPOSTA, [&] { return connessione != Connessione::in_corso; });
    return connessione == Connessione::pronta;
  }

  // Call with blocco_copia held.
  void ferma() {
    if (filo.joinable()) {
      {
        std::scoped_lock l(blocco);
        basta = true;
      }
      risveglia();
      filo.join();
    }
    if (sveglia >= 0) ::close(sveglia);
    sveglia = -1;
    std::scoped_lock l(blocco);
    connessione = Connessione::assente;
    testo.clear();
    proprietario = false;
  }

  void pronta(Connessione c) {
    {
      std::scoped_lock l(blocco);
      connessione = c;
    }
    cambiato.notify_all();
  }

  // The serving thread: connects, then answers every request until told to stop or the display
  // goes away.
  void servi() {
    Display* d = apri_display(persa);
    if (!d) {
      pronta(Connessione::fallita);
      return;
    }
    Atomi a{XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "TARGETS", False),
            XInternAtom(d, "UTF8_STRING", False), XInternAtom(d, "text/plain;charset=utf-8", False),
            XInternAtom(d, "TEXT", False)};
    const Window finestra = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSync(d, False);
    {
      std::scoped_lock l(blocco);
      massimo = static_cast<std::size_t>(XMaxRequestSize(d)) * 4 - INTESTAZIONE_RICHIESTA_BYTE;
    }
    pronta(persa ? Connessione::fallita : Connessione::pronta);

    while (!persa) {
      while (!persa && XPending(d) > 0) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == SelectionRequest) {
          rispondi(d, a, ev.xselectionrequest);
        } else if (ev.type == SelectionClear && ev.xselectionclear.selection == a.clipboard) {
          perso(d, a, finestra);
        }
      }
      std::optional<std::string> nuovo;
      {
        std::scoped_lock l(blocco);
        if (basta) break;
        nuovo.swap(richiesta);
      }
      if (nuovo) prendi(d, a, finestra, std::move(*nuovo));
      if (persa) break;
      pollfd attese[2] = {{ConnectionNumber(d), POLLIN, 0}, {sveglia, POLLIN, 0}};
      if (::poll(attese, 2, -1) < 0 && errno != EINTR) break;
      if (attese[1].revents & POLLIN) {
        std::uint64_t n;
        [[maybe_unused]] auto letti = ::read(sveglia, &n, sizeof n);
      }
    }
    {
      std::scoped_lock l(blocco);
      connessione = Connessione::fallita;
      testo.clear();
      proprietario = false;
      if (richiesta) esito = false;
      richiesta.reset();
    }
    cambiato.notify_all();
    chiudi_display(d, persa);
  }

  struct Atomi {
    Atom clipboard, targets, utf8, mime_utf8, text;
  };

  void prendi(Display* d, const Atomi& a, Window finestra, std::string nuovo) {
    {
      std::scoped_lock l(blocco);
      testo = std::move(nuovo);
      proprietario = true;
    }
    // CurrentTime, as the clipboard tools do: the program has no event of the user's to date it.
    XSetSelectionOwner(d, a.clipboard, finestra, CurrentTime);
    const bool nostro = XGetSelectionOwner(d, a.clipboard) == finestra && !persa;
    {
      std::scoped_lock l(blocco);
      if (!nostro) {
        proprietario = false;
        testo.clear();
      }
      esito = nostro;
    }
    cambiato.notify_all();
  }

  // Another program took the clipboard. The notice may be older than a copy made since: only the
  // server knows who owns it now.
  void perso(Display* d, const Atomi& a, Window finestra) {
    if (XGetSelectionOwner(d, a.clipboard) == finestra) return;
    std::scoped_lock l(blocco);
    proprietario = false;
    testo.clear();  // what the user dictated is not kept longer than it serves
  }

  void rispondi(Display* d, const Atomi& a, const XSelectionRequestEvent& r) {
    XSelectionEvent risposta{};
    risposta.type = SelectionNotify;
    risposta.display = r.display;
    risposta.requestor = r.requestor;
    risposta.selection = r.selection;
    risposta.target = r.target;
    risposta.time = r.time;
    risposta.property = None;
    // Clients older than the current conventions name no property: the target serves as one.
    const Atom proprieta = r.property != None ? r.property : r.target;
    std::string dati;
    bool nostro;
    {
      std::scoped_lock l(blocco);
      nostro = proprietario && r.selection == a.clipboard;
      if (nostro) dati = testo;
    }
    const auto metti = [&](Atom tipo, int formato, const void* inizio, std::size_t quanti) {
      XChangeProperty(d, r.requestor, proprieta, tipo, formato, PropModeReplace,
                      static_cast<const unsigned char*>(inizio), static_cast<int>(quanti));
      risposta.property = proprieta;
    };
    if (nostro) {
      if (r.target == a.targets) {
        const Atom lista[] = {a.targets, a.utf8, a.mime_utf8, a.text, XA_STRING};
        metti(XA_ATOM, 32, lista, std::size(lista));
      } else if (r.target == a.utf8 || r.target == a.mime_utf8 || r.target == a.text) {
        metti(r.target == a.text ? a.utf8 : r.target, 8, dati.data(), dati.size());
      } else if (r.target == XA_STRING) {
        const std::string latino = in_latin1(dati);
        metti(XA_STRING, 8, latino.data(), latino.size());
      }
    }
    // A requestor that vanished meanwhile makes these fail; the connection ignores the error.
    XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&risposta));
    XFlush(d);
  }
};

AppuntiX11::AppuntiX11() : stato_(new Stato) {}

AppuntiX11::~AppuntiX11() {
  {
    std::scoped_lock l(stato_->blocco_copia);
    stato_->ferma();
  }
  delete stato_;
}

AppuntiX11& AppuntiX11::istanza() {
  // Never destroyed: the serving thread runs until the process ends.
  static auto* appunti = new AppuntiX11;
  return *appunti;
}

std::size_t AppuntiX11::massimo_byte() {
  Stato& s = *stato_;
  std::scoped_lock c(s.blocco_copia);
  if (!s.connetti()) return 0;
  std::scoped_lock l(s.blocco);
  return s.massimo;
}

bool AppuntiX11::copia(std::string_view testo) {
  Stato& s = *stato_;
  std::scoped_lock c(s.blocco_copia);
  // A connection to a display that went away (the server restarted) is noticed at its first round
  // trip: one more attempt on a fresh one.
  for (int prova = 0; prova < 2; ++prova) {
    if (!s.connetti()) return false;
    std::unique_lock l(s.blocco);
    if (testo.size() > s.massimo) return false;
    s.esito.reset();
    s.richiesta.emplace(testo);
    l.unlock();
    s.risveglia();
    l.lock();
    s.cambiato.wait_for(l, ATTESA_RISPOSTA, [&] { return s.esito.has_value(); });
    if (s.esito.value_or(false)) return true;
    s.richiesta.reset();
    if (!s.persa) return false;
  }
  return false;
}

}  // namespace vocara::piattaforma
