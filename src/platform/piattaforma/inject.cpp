#include "platform/inject.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/utf8.h"
#include "platform/piattaforma/appunti_x11.h"
#include "platform/piattaforma/comandi.h"
#include "platform/piattaforma/incolla_x11.h"
#include "platform/piattaforma/inject_linux.h"
#include "platform/processi.h"

namespace vocara::piattaforma {

namespace {

struct Strumento {
  const char* nome;
  std::vector<std::string> argomenti;
};

// A tool that is missing from PATH is skipped like one that fails.
bool prova_appunti(const Strumento& s, std::string_view testo) {
  const auto percorso = platform::trova_programma(s.nome);
  return percorso && avvia_con_ingresso(*percorso, s.argomenti, testo);
}

bool prova_tasti(const Strumento& s) {
  const auto percorso = platform::trova_programma(s.nome);
  return percorso && esegui_con_limite(*percorso, s.argomenti, LIMITE_TASTI).riuscito();
}

const Strumento WL_COPY{"wl-copy", {}};
const Strumento XCLIP{"xclip", {"-selection", "clipboard"}};

// Linux input event codes, as ydotool takes them: 29 left Ctrl, 47 V, 44 Z; ":1" press, ":0"
// release.
const Strumento YDOTOOL_CTRL_V{"ydotool", {"key", "29:1", "47:1", "47:0", "29:0"}};
const Strumento YDOTOOL_CTRL_Z{"ydotool", {"key", "29:1", "44:1", "44:0", "29:0"}};
const Strumento WTYPE_CTRL_V{"wtype", {"-M", "ctrl", "v", "-m", "ctrl"}};
const Strumento WTYPE_CTRL_Z{"wtype", {"-M", "ctrl", "z", "-m", "ctrl"}};
const Strumento XDOTOOL_CTRL_V{"xdotool", {"key", "--clearmodifiers", "ctrl+v"}};
const Strumento XDOTOOL_CTRL_Z{"xdotool", {"key", "--clearmodifiers", "ctrl+z"}};

// The same keys on X11: XTest from the program once the modifiers are really up; xdotool, after a
// pause for the hotkey, when XTest cannot send them.
bool ctrl_piu_tasto_x11(const Strumento& xdotool, unsigned long tasto) {
  if (ctrl_piu_tasto_x11_diretto(tasto)) return true;
  std::this_thread::sleep_for(PAUSA_PRE_INCOLLA);
  return prova_tasti(xdotool);
}

// Synthetic input is restricted under Wayland: only tools that go around it serve, with no pause.
bool ctrl_piu_tasto_wayland(const Strumento& ydotool, const Strumento& wtype) {
  // ydotool fails when its background service is not running; wtype is tried then.
  return prova_tasti(ydotool) || prova_tasti(wtype);
}

}  // namespace

Sessione sessione_da_ambiente(const char* xdg_session_type, const char* wayland_display) {
  if (xdg_session_type && utf8::in_minuscolo(xdg_session_type) == "wayland")
    return Sessione::wayland;
  if (wayland_display && *wayland_display) return Sessione::wayland;
  return Sessione::x11;
}

Sessione sessione() {
  static const Sessione s =
      sessione_da_ambiente(std::getenv("XDG_SESSION_TYPE"), std::getenv("WAYLAND_DISPLAY"));
  return s;
}

namespace {
// Decided at program start, from the environment the user started the program in.
[[maybe_unused]] const Sessione sessione_all_avvio = sessione();
}  // namespace

bool copia_appunti(std::string_view testo, Sessione s) {
  if (s == Sessione::x11 && AppuntiX11::istanza().copia(testo)) return true;
  return copia_appunti_con_strumenti(testo, s);
}

bool copia_appunti_con_strumenti(std::string_view testo, Sessione s) {
  const Strumento* ordine[2] = {&XCLIP, &WL_COPY};
  if (s == Sessione::wayland) std::swap(ordine[0], ordine[1]);
  for (const Strumento* strumento : ordine) {
    if (prova_appunti(*strumento, testo)) return true;
  }
  return false;
}

bool incolla_x11() {
  return ctrl_piu_tasto_x11(XDOTOOL_CTRL_V, XK_v);
}

bool incolla_wayland() {
  return ctrl_piu_tasto_wayland(YDOTOOL_CTRL_V, WTYPE_CTRL_V);
}

bool scrivi_testo(std::string_view testo, Sessione s) {
  if (testo.empty()) return true;
  // The clipboard held by the program is ready at once: no pause before the keys.
  if (s == Sessione::x11 && AppuntiX11::istanza().copia(testo)) return incolla_x11();
  return scrivi_testo_con_strumenti(testo, s);
}

bool scrivi_testo_con_strumenti(std::string_view testo, Sessione s) {
  if (testo.empty()) return true;
  // Without the text on the clipboard a paste would insert whatever was there before.
  if (!copia_appunti_con_strumenti(testo, s)) return false;
  std::this_thread::sleep_for(PAUSA_DOPO_APPUNTI);
  return s == Sessione::wayland ? incolla_wayland() : incolla_x11();
}

bool annulla(Sessione s) {
  return s == Sessione::wayland ? ctrl_piu_tasto_wayland(YDOTOOL_CTRL_Z, WTYPE_CTRL_Z)
                                : ctrl_piu_tasto_x11(XDOTOOL_CTRL_Z, XK_z);
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

bool scrivi_testo(const std::string& testo) {
  return piattaforma::scrivi_testo(testo, piattaforma::sessione());
}

bool annulla() {
  return piattaforma::annulla(piattaforma::sessione());
}

bool copia_appunti(const std::string& testo) {
  return piattaforma::copia_appunti(testo, piattaforma::sessione());
}

}  // namespace vocara::platform
