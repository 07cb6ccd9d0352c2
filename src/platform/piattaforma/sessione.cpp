#include "platform/sessione.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/utf8.h"
#include "platform/finestre.h"
#include "platform/piattaforma/portale_scorciatoie.h"
#include "platform/piattaforma/sessione_linux.h"

namespace vocara::piattaforma {

using platform::Desktop;
using platform::MetodoIncolla;
using platform::SceltaSessione;
using platform::TipoSessione;

namespace {

// The compositor answers its registry within one round trip; a compositor that hangs must not
// hold the start-up.
constexpr std::chrono::milliseconds LIMITE_COMPOSITOR{2000};

struct RicercaGlobali {
  bool tastiera_virtuale = false;
};

void globale_annunciato(void* dati, wl_registry*, uint32_t, const char* interfaccia, uint32_t) {
  if (std::strcmp(interfaccia, "zwp_virtual_keyboard_manager_v1") == 0)
    static_cast<RicercaGlobali*>(dati)->tastiera_virtuale = true;
}

void globale_tolto(void*, wl_registry*, uint32_t) {}

const wl_registry_listener ASCOLTO_REGISTRO{globale_annunciato, globale_tolto};

void fatto_sync(void* dati, wl_callback*, uint32_t) {
  *static_cast<bool*>(dati) = true;
}

const wl_callback_listener ASCOLTO_SYNC{fatto_sync};

const char* nome_tipo(TipoSessione t) {
  switch (t) {
    case TipoSessione::x11: return "X11";
    case TipoSessione::wayland_portale: return "Wayland con un portale delle scorciatoie";
    case TipoSessione::wayland_wlroots: return "Wayland con tastiera virtuale (wlroots)";
    case TipoSessione::wayland_nudo: return "Wayland senza portale ne' tastiera virtuale";
  }
  return "?";
}

const char* nome_desktop(Desktop d) {
  switch (d) {
    case Desktop::sway: return "sway";
    case Desktop::hyprland: return "Hyprland";
    case Desktop::gnome: return "GNOME";
    case Desktop::kde: return "KDE";
    case Desktop::altro: return "altro";
  }
  return "?";
}

const char* nome_incolla(MetodoIncolla m) {
  switch (m) {
    case MetodoIncolla::tasti_x11: return "xdotool/XTest";
    case MetodoIncolla::wtype: return "wl-copy + wtype";
    case MetodoIncolla::ydotool: return "wl-copy + ydotool";
    case MetodoIncolla::solo_appunti: return "solo appunti (Ctrl+V a mano)";
  }
  return "?";
}

}  // namespace

bool wayland_da_ambiente(const char* xdg_session_type, const char* wayland_display) {
  if (xdg_session_type && utf8::in_minuscolo(xdg_session_type) == "wayland") return true;
  return wayland_display && *wayland_display;
}

SceltaSessione decidi_sessione(const FattiSessione& f) {
  SceltaSessione s;
  s.desktop = f.desktop;
  if (!f.wayland) {
    s.tipo = TipoSessione::x11;
    s.ascolto_x11 = true;
    s.incolla = MetodoIncolla::tasti_x11;
    return s;
  }
  // Under Wayland the X listener would hear only the keys typed into X programs: a combination
  // that works in some windows and silently not in others is worse than a clear "use the
  // desktop's shortcut".
  if (f.portale_scorciatoie) {
    s.tipo = TipoSessione::wayland_portale;
    s.portale = true;
  } else if (f.tastiera_virtuale) {
    s.tipo = TipoSessione::wayland_wlroots;
  } else {
    s.tipo = TipoSessione::wayland_nudo;
  }
  // A virtual keyboard needs no service and carries its own modifiers, so keys the user still
  // holds cannot turn Ctrl+V into another shortcut; ydotool types through the kernel and works on
  // any compositor, once its service runs.
  if (f.tastiera_virtuale)
    s.incolla = MetodoIncolla::wtype;
  else if (f.demone_ydotool)
    s.incolla = MetodoIncolla::ydotool;
  else
    s.incolla = MetodoIncolla::solo_appunti;
  return s;
}

bool compositor_con_tastiera_virtuale() {
  wl_display* d = wl_display_connect(nullptr);
  if (!d) return false;
  RicercaGlobali ricerca;
  wl_registry* registro = wl_display_get_registry(d);
  wl_registry_add_listener(registro, &ASCOLTO_REGISTRO, &ricerca);
  bool finito = false;
  wl_callback* sync = wl_display_sync(d);
  wl_callback_add_listener(sync, &ASCOLTO_SYNC, &finito);
  // wl_display_roundtrip would wait for ever on a compositor that does not answer.
  const auto fine = std::chrono::steady_clock::now() + LIMITE_COMPOSITOR;
  while (!finito) {
    if (wl_display_prepare_read(d) != 0) {
      if (wl_display_dispatch_pending(d) < 0) break;
      continue;
    }
    wl_display_flush(d);
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
        fine - std::chrono::steady_clock::now());
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    const int n = resta.count() > 0 ? ::poll(&p, 1, static_cast<int>(resta.count())) : 0;
    if (n <= 0) {
      wl_display_cancel_read(d);
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    if (wl_display_read_events(d) < 0 || wl_display_dispatch_pending(d) < 0) break;
  }
  wl_callback_destroy(sync);
  wl_registry_destroy(registro);
  wl_display_disconnect(d);
  return finito && ricerca.tastiera_virtuale;
}

std::filesystem::path socket_ydotool() {
  if (const char* s = std::getenv("YDOTOOL_SOCKET"); s && *s) return s;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r) {
    std::filesystem::path p = std::filesystem::path(r) / ".ydotool_socket";
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return "/tmp/.ydotool_socket";
}

bool demone_in_ascolto(const std::filesystem::path& socket) {
  struct stat st {};
  if (::stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  sockaddr_un indirizzo{};
  indirizzo.sun_family = AF_UNIX;
  const std::string percorso = socket.string();
  if (percorso.size() >= sizeof indirizzo.sun_path) return false;
  std::memcpy(indirizzo.sun_path, percorso.c_str(), percorso.size() + 1);
  // ydotool's service takes datagrams; older releases a stream.
  for (int tipo : {SOCK_DGRAM, SOCK_STREAM}) {
    const int fd = ::socket(AF_UNIX, tipo | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int esito =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&indirizzo), sizeof indirizzo);
    const int errore = errno;
    ::close(fd);
    if (esito == 0) return true;
    if (errore != EPROTOTYPE) return false;
  }
  return false;
}

FattiSessione rileva_fatti() {
  FattiSessione f;
  f.wayland = wayland_da_ambiente(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
  const char* correnti = std::getenv("XDG_CURRENT_DESKTOP");
  const char* sessione = std::getenv("XDG_SESSION_DESKTOP");
  f.desktop = platform::desktop_da_nomi(correnti ? correnti : "", sessione ? sessione : "");
  if (!f.wayland) return f;
  f.tastiera_virtuale = compositor_con_tastiera_virtuale();
  f.portale_scorciatoie = versione_portale_scorciatoie().has_value();
  f.demone_ydotool = demone_in_ascolto(socket_ydotool());
  return f;
}

std::string piattaforma_qt_da_ambiente(bool wayland, platform::Desktop desktop, const char* display,
                                       const char* qt_qpa_platform) {
  if (qt_qpa_platform && *qt_qpa_platform) return {};
  if (!wayland || !display || !*display) return {};
  // sway and the other wlroots compositors keep to the lines the Settings page gives them (no
  // focus, floating); a desktop the program does not know keeps Qt's choice.
  if (desktop != platform::Desktop::kde && desktop != platform::Desktop::gnome) return {};
  return "xcb";
}

}  // namespace vocara::piattaforma

namespace vocara::platform::finestre {

std::string piattaforma_qt() {
  const char* correnti = std::getenv("XDG_CURRENT_DESKTOP");
  const char* sessione = std::getenv("XDG_SESSION_DESKTOP");
  return piattaforma::piattaforma_qt_da_ambiente(
      piattaforma::wayland_da_ambiente(std::getenv("XDG_SESSION_TYPE"),
                                       std::getenv("WAYLAND_DISPLAY")),
      desktop_da_nomi(correnti ? correnti : "", sessione ? sessione : ""), std::getenv("DISPLAY"),
      std::getenv("QT_QPA_PLATFORM"));
}

}  // namespace vocara::platform::finestre

namespace vocara::platform {

Desktop desktop_da_nomi(std::string_view correnti, std::string_view sessione) {
  auto riconosci = [](std::string_view nome) -> Desktop {
    const std::string n = utf8::in_minuscolo(std::string(nome));
    if (n == "sway") return Desktop::sway;
    if (n == "hyprland") return Desktop::hyprland;
    if (n == "gnome" || n == "gnome-classic" || n == "ubuntu") return Desktop::gnome;
    if (n == "kde" || n == "plasma" || n == "plasmawayland") return Desktop::kde;
    return Desktop::altro;
  };
  // "ubuntu:GNOME": every name in the list counts, the first that is known wins.
  while (!correnti.empty()) {
    const auto fine = correnti.find(':');
    const Desktop d = riconosci(correnti.substr(0, fine));
    if (d != Desktop::altro) return d;
    if (fine == std::string_view::npos) break;
    correnti.remove_prefix(fine + 1);
  }
  return riconosci(sessione);
}

const SceltaSessione& scelta_sessione() {
  static const SceltaSessione scelta = piattaforma::decidi_sessione(piattaforma::rileva_fatti());
  return scelta;
}

std::string descrivi_sessione(const SceltaSessione& s) {
  using namespace piattaforma;
  std::string riga = std::string("[HOTKEY] Sessione ") + nome_tipo(s.tipo) + ", desktop " +
                     nome_desktop(s.desktop) + ". Combinazione: ";
  std::vector<std::string> vie;
  if (s.ascolto_x11) vie.emplace_back("tastiera X11");
  if (s.portale) vie.emplace_back("portale delle scorciatoie, se il desktop la lega");
  vie.emplace_back("'vocara --ptt' dalle scorciatoie del desktop");
  for (std::size_t i = 0; i < vie.size(); ++i) riga += (i ? ", " : "") + vie[i];
  riga += ". Incolla: ";
  riga += nome_incolla(s.incolla);
  riga += '.';
  return riga;
}

}  // namespace vocara::platform
