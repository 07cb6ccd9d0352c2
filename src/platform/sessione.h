#pragma once
// The kind of desktop session the program runs in, and what follows from it: which triggers can
// hear the dictation combination and how a finished text reaches the focused field. Decided once,
// here, for the whole program; nobody else looks at the session.

#include <string>
#include <string_view>

namespace vocara::platform {

enum class TipoSessione {
  x11,              // the keyboard of the whole session is visible and synthetic keys are allowed
  wayland_portale,  // Wayland, with the desktop's global shortcuts portal (KDE, GNOME 48, ...)
  wayland_wlroots,  // Wayland, a compositor that offers virtual keyboards (sway, Hyprland, ...)
  wayland_nudo,     // Wayland with neither
};

// The desktops whose own shortcut settings the program knows how to explain.
enum class Desktop { altro, sway, hyprland, gnome, kde };

enum class MetodoIncolla {
  tasti_x11,     // xdotool, else the XTest keyboard controller
  wtype,         // a virtual keyboard of the compositor
  ydotool,       // the kernel's virtual input device, through ydotool's service
  solo_appunti,  // nothing can type here: the text waits on the clipboard for the user's Ctrl+V
};

struct SceltaSessione {
  TipoSessione tipo = TipoSessione::x11;
  Desktop desktop = Desktop::altro;
  // Triggers the session itself offers; the control command (`vocara --ptt`) works in every kind.
  bool ascolto_x11 = false;  // the X keyboard listener
  bool portale = false;      // the global shortcuts portal
  MetodoIncolla incolla = MetodoIncolla::tasti_x11;
};

// The decision for this process: made at the first call from the environment, the compositor,
// the portal and ydotool's service, then kept. It can take a moment (a question on the session
// bus): the start-up asks for it off the interface thread.
const SceltaSessione& scelta_sessione();

// One line for the session log, in the program's log language: the kind of session, the
// desktop, the triggers and the paste method.
std::string descrivi_sessione(const SceltaSessione& scelta);

// Desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, "ubuntu:GNOME"), else by
// XDG_SESSION_DESKTOP; `altro` for anything else.
Desktop desktop_da_nomi(std::string_view correnti, std::string_view sessione);

}  // namespace vocara::platform
