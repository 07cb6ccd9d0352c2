#include "platform/inject.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <thread>
#include <vector>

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
const std::string PAUSA_WTYPE = std::to_string(PAUSA_TASTIERA_VIRTUALE.count());
const std::string TENUTA_WTYPE = std::to_string(TENUTA_TASTIERA_VIRTUALE.count());
const Strumento WTYPE_CTRL_V{
    "wtype", {"-M", "ctrl", "-s", PAUSA_WTYPE, "v", "-m", "ctrl", "-s", TENUTA_WTYPE}};
const Strumento WTYPE_CTRL_Z{
    "wtype", {"-M", "ctrl", "-s", PAUSA_WTYPE, "z", "-m", "ctrl", "-s", TENUTA_WTYPE}};
const Strumento XDOTOOL_CTRL_V{"xdotool", {"key", "--clearmodifiers", "ctrl+v"}};
const Strumento XDOTOOL_CTRL_Z{"xdotool", {"key", "--clearmodifiers", "ctrl+z"}};

// The same keys on X11: XTest from the program once the modifiers are really up; xdotool, after a
// pause for the hotkey, when XTest cannot send them.
bool ctrl_piu_tasto_x11(const Strumento& xdotool, unsigned long tasto) {
  if (ctrl_piu_tasto_x11_diretto(tasto)) return true;
  std::this_thread::sleep_for(PAUSA_PRE_INCOLLA);
  return prova_tasti(xdotool);
}

// Synthetic input is restricted under Wayland: only tools that go around it serve, with no pause
// for the hotkey (a virtual keyboard carries its own modifiers; ydotool runs long after the
// release, once the text is back from the services).
bool ctrl_piu_tasto_wayland(MetodoIncolla m, const Strumento& wtype, const Strumento& ydotool) {
  switch (m) {
    case MetodoIncolla::wtype: return prova_tasti(wtype) || prova_tasti(ydotool);
    case MetodoIncolla::ydotool: return prova_tasti(ydotool);
    case MetodoIncolla::solo_appunti:
    case MetodoIncolla::tasti_x11: break;
  }
  return false;
}

}  // namespace

bool copia_appunti(std::string_view testo, MetodoIncolla m) {
  if (m == MetodoIncolla::tasti_x11 && AppuntiX11::istanza().copia(testo)) return true;
  return copia_appunti_con_strumenti(testo, m);
}

bool copia_appunti_con_strumenti(std::string_view testo, MetodoIncolla m) {
  const Strumento* ordine[2] = {&XCLIP, &WL_COPY};
  if (m != MetodoIncolla::tasti_x11) std::swap(ordine[0], ordine[1]);
  for (const Strumento* strumento : ordine) {
    if (prova_appunti(*strumento, testo)) return true;
  }
  return false;
}

bool incolla_x11() {
  return ctrl_piu_tasto_x11(XDOTOOL_CTRL_V, XK_v);
}

bool incolla_wayland(MetodoIncolla m) {
  return ctrl_piu_tasto_wayland(m, WTYPE_CTRL_V, YDOTOOL_CTRL_V);
}

namespace {

EsitoScrittura dopo_i_tasti(bool inviati) {
  return inviati ? EsitoScrittura::incollato : EsitoScrittura::negli_appunti;
}

}  // namespace

EsitoScrittura scrivi_testo(std::string_view testo, MetodoIncolla m) {
  if (testo.empty()) return EsitoScrittura::incollato;
  // The clipboard held by the program is ready at once: no pause before the keys.
  if (m == MetodoIncolla::tasti_x11 && AppuntiX11::istanza().copia(testo)) {
    return dopo_i_tasti(incolla_x11());
  }
  return scrivi_testo_con_strumenti(testo, m);
}

EsitoScrittura scrivi_testo_con_strumenti(std::string_view testo, MetodoIncolla m) {
  if (testo.empty()) return EsitoScrittura::incollato;
  // Without the text on the clipboard a paste would insert whatever was there before.
  if (!copia_appunti_con_strumenti(testo, m)) return EsitoScrittura::non_copiato;
  // Nothing can type here: the text waits on the clipboard and the caller asks for Ctrl+V.
  if (m == MetodoIncolla::solo_appunti) return EsitoScrittura::nessuno_scrive;
  std::this_thread::sleep_for(PAUSA_DOPO_APPUNTI);
  return dopo_i_tasti(m == MetodoIncolla::tasti_x11 ? incolla_x11() : incolla_wayland(m));
}

bool annulla(MetodoIncolla m) {
  return m == MetodoIncolla::tasti_x11 ? ctrl_piu_tasto_x11(XDOTOOL_CTRL_Z, XK_z)
                                       : ctrl_piu_tasto_wayland(m, WTYPE_CTRL_Z, YDOTOOL_CTRL_Z);
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

EsitoScrittura scrivi_testo(const std::string& testo) {
  return piattaforma::scrivi_testo(testo, scelta_sessione().incolla);
}

bool annulla() {
  return piattaforma::annulla(scelta_sessione().incolla);
}

bool copia_appunti(const std::string& testo) {
  return piattaforma::copia_appunti(testo, scelta_sessione().incolla);
}

}  // namespace vocara::platform
