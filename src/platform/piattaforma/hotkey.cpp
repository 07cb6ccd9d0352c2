#include "platform/hotkey.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/debuglog.h"
#include "platform/piattaforma/ascolto_tasti.h"
#include "platform/piattaforma/attivazione.h"
#include "platform/piattaforma/comando_ptt.h"
#include "platform/piattaforma/connessione_x.h"
#include "platform/piattaforma/portale_scorciatoie.h"
#include "platform/piattaforma/tastiere_evdev.h"
#include "platform/sessione.h"

namespace vocara::piattaforma {

namespace {

constexpr std::string_view CATEGORIA = "HOTKEY";

void scrivi_log(std::string_view messaggio) {
  platform::debuglog::log(CATEGORIA, messaggio);
}

// Every symbol the key carries, in all its levels and groups: a name matches the key whichever
// level the user would reach it with ("!" is the key of "1" on a US keyboard).
std::vector<Simbolo> simboli_del_tasto(Display* d, int codice) {
  std::vector<Simbolo> simboli;
  // A key code outside the server's range would be a protocol error, which Xlib answers by ending
  // the process.
  int minimo = 0, massimo = 0;
  XDisplayKeycodes(d, &minimo, &massimo);
  if (codice < minimo || codice > massimo) return simboli;
  int per_tasto = 0;
  KeySym* mappa = XGetKeyboardMapping(d, static_cast<KeyCode>(codice), 1, &per_tasto);
  if (!mappa) return simboli;
  for (int i = 0; i < per_tasto; ++i) {
    if (mappa[i] != NoSymbol) simboli.push_back(static_cast<Simbolo>(mappa[i]));
  }
  XFree(mappa);
  return simboli;
}

std::string nome_del_tasto(const std::vector<Simbolo>& simboli, int codice) {
  if (!simboli.empty()) {
    if (const char* nome = XKeysymToString(simboli.front())) return nome;
  }
  return "keycode " + std::to_string(codice);
}

}  // namespace

AscoltoTastiX11::AscoltoTastiX11(std::function<std::string()> leggi_combo,
                                 std::function<void()> su_pressione,
                                 std::function<void()> su_rilascio)
    : stato_(leggi_combo, std::move(su_pressione), std::move(su_rilascio)),
      leggi_combo_(std::move(leggi_combo)) {}

AscoltoTastiX11::~AscoltoTastiX11() {
  if (filo_.joinable()) {
    const std::uint64_t uno = 1;
    [[maybe_unused]] auto n = ::write(sveglia_, &uno, sizeof uno);
    filo_.join();
  }
  if (sveglia_ >= 0) ::close(sveglia_);
}

void AscoltoTastiX11::avvia() {
  if (filo_.joinable()) return;
  sveglia_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (sveglia_ < 0) {
    scrivi_log("impossibile avviare il listener: eventfd non disponibile");
    return;
  }
  filo_ = std::thread([this] { ciclo(); });
  std::unique_lock l(blocco_);
  avviato_.wait_for(l, ATTESA_AVVIO, [this] { return avvio_finito_; });
}

void AscoltoTastiX11::fine_avvio(bool ascolta) {
  in_ascolto_ = ascolta;
  {
    std::scoped_lock l(blocco_);
    avvio_finito_ = true;
  }
  avviato_.notify_all();
}

void AscoltoTastiX11::ciclo() {
  if (platform::debuglog::attivo()) {
    std::string combo;
    try {
      combo = leggi_combo_ ? leggi_combo_() : "";
    } catch (...) {
    }
    scrivi_log("listener avviato, combo iniziale='" + combo + "'");
  }

  // The display going away (the session ends) stops the listener, not the program.
  std::atomic<bool> persa{false};
  Display* d = apri_display(persa);
  if (!d) {
    const char* nome_display = std::getenv("DISPLAY");
    scrivi_log(std::string("nessun display X (DISPLAY='") + (nome_display ? nome_display : "") +
               "'): la combinazione non viene ascoltata");
    fine_avvio(false);
    return;
  }

  int opcode = 0, evento = 0, errore = 0;
  int maggiore = 2, minore = 2;
  if (!XQueryExtension(d, "XInputExtension", &opcode, &evento, &errore) ||
      XIQueryVersion(d, &maggiore, &minore) != Success) {
    scrivi_log("il server X non offre XInput2: la combinazione non viene ascoltata");
    chiudi_display(d, persa);
    fine_avvio(false);
    return;
  }
  // Raw events reach the root window whatever window has the focus, and from XInput 2.1 on even
  // while another program grabs the keyboard.
  unsigned char bit[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bit, XI_RawKeyPress);
  XISetMask(bit, XI_RawKeyRelease);
  XIEventMask maschera{XIAllMasterDevices, static_cast<int>(sizeof bit), bit};
  XISelectEvents(d, DefaultRootWindow(d), &maschera, 1);
  XSync(d, False);
  fine_avvio(!persa);

  while (!persa) {
    while (!persa && XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      XGenericEventCookie* cookie = &ev.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != opcode ||
          !XGetEventData(d, cookie)) {
        continue;
      }
      const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
      // The same key code on two keyboards is two keys.
      const std::uint32_t chiave = (static_cast<std::uint32_t>(raw->sourceid) << 8) |
                                   static_cast<std::uint32_t>(raw->detail & 0xff);
      if (raw->evtype == XI_RawKeyPress) {
        if (!stato_.premuto(chiave)) {
          auto simboli = simboli_del_tasto(d, raw->detail);
          const std::string nome = nome_del_tasto(simboli, raw->detail);
          stato_.tasto_giu(chiave, std::move(simboli), nome);
        }
      } else if (raw->evtype == XI_RawKeyRelease) {
        stato_.tasto_su(chiave);
      }
      XFreeEventData(d, cookie);
      ++eventi_;
    }
    if (persa) break;
    pollfd attese[2] = {{ConnectionNumber(d), POLLIN, 0}, {sveglia_, POLLIN, 0}};
    if (::poll(attese, 2, -1) < 0 && errno != EINTR) break;
    if (attese[1].revents & POLLIN) break;
  }
  in_ascolto_ = false;
  if (persa) scrivi_log("connessione al display X persa: la combinazione non viene piu' ascoltata");
  chiudi_display(d, persa);
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

struct SorvegliaCombo::Stato {
  Stato(std::function<std::string()> leggi, std::function<void()> su_pressione,
        std::function<void()> su_rilascio, OpzioniSorveglianza o)
      : attivazione(std::move(su_pressione), std::move(su_rilascio)),
        leggi_combo(std::move(leggi)),
        opzioni(std::move(o)) {}

  void log(const std::string& riga) const {
    // The debug log has its own category tag.
    constexpr std::string_view TAG = "[HOTKEY] ";
    debuglog::log("HOTKEY", riga.starts_with(TAG) ? riga.substr(TAG.size()) : riga);
    if (opzioni.log) opzioni.log(riga);
  }

  std::string combo() const {
    try {
      return leggi_combo ? leggi_combo() : std::string();
    } catch (...) {
      return {};
    }
  }

  // The triggers call into it: it goes first, so it is destroyed after them.
  piattaforma::Attivazione attivazione;
  std::function<std::string()> leggi_combo;
  OpzioniSorveglianza opzioni;
  bool avviato = false;
  std::unique_ptr<piattaforma::ServerComando> comando;
  std::unique_ptr<piattaforma::AscoltoTastiX11> ascolto;
  std::unique_ptr<piattaforma::PortaleScorciatoie> portale;
  std::unique_ptr<piattaforma::LettoreTastiere> tastiere;
};

SorvegliaCombo::SorvegliaCombo(std::function<std::string()> leggi_combo,
                               std::function<void()> su_pressione,
                               std::function<void()> su_rilascio, OpzioniSorveglianza opzioni)
    : stato_(std::make_unique<Stato>(std::move(leggi_combo), std::move(su_pressione),
                                     std::move(su_rilascio), std::move(opzioni))) {}

SorvegliaCombo::~SorvegliaCombo() = default;

void SorvegliaCombo::avvia() {
  Stato& s = *stato_;
  if (s.avviato) return;
  s.avviato = true;
  using piattaforma::AzionePtt;
  auto& a = s.attivazione;

  const SceltaSessione& scelta = scelta_sessione();
  bool dirette = false;
  try {
    dirette = s.opzioni.tastiere_dirette && s.opzioni.tastiere_dirette();
  } catch (...) {
  }
  s.log(descrivi_sessione(scelta) + (dirette ? " Tastiere lette direttamente (evdev)." : ""));

  s.comando = std::make_unique<piattaforma::ServerComando>(
      piattaforma::percorso_socket_comando(),
      [&a](AzionePtt azione) {
        switch (azione) {
          case AzionePtt::premi: return a.premi("--ptt");
          case AzionePtt::rilascia: return a.rilascia("--ptt");
          case AzionePtt::alterna: return a.alterna("--ptt");
        }
      },
      [&s](const std::string& riga) { s.log(riga); });
  s.comando->avvia();

  if (scelta.portale) {
    piattaforma::PortaleScorciatoie::Opzioni o;
    o.descrizione = s.opzioni.descrizione_scorciatoia;
    o.combo = s.combo();
    o.su_pressione = [&a] { a.premi("portale"); };
    o.su_rilascio = [&a] { a.rilascia("portale"); };
    o.log = [&s](const std::string& riga) { s.log(riga); };
    o.su_fallimento = s.opzioni.scorciatoia_non_legata;
    s.portale = std::make_unique<piattaforma::PortaleScorciatoie>(std::move(o));
    s.portale->avvia();
  }
  if (dirette) {
    s.tastiere = std::make_unique<piattaforma::LettoreTastiere>(
        s.leggi_combo, [&a] { a.premi("evdev"); }, [&a] { a.rilascia("evdev"); },
        [&s](const std::string& riga) { s.log(riga); });
    s.tastiere->avvia();
  }
  if (scelta.ascolto_x11) {
    s.ascolto = std::make_unique<piattaforma::AscoltoTastiX11>(
        s.leggi_combo, [&a] { a.premi("x11"); }, [&a] { a.rilascia("x11"); });
    s.ascolto->avvia();
  }
}

}  // namespace vocara::platform
