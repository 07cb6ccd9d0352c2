#pragma once
// Text injection on Linux, step by step, with the kind of session passed in so that tests can
// drive both kinds whatever session they run in.

#include <chrono>
#include <string_view>

namespace vocara::piattaforma {

enum class Sessione { x11, wayland };

// Wayland when XDG_SESSION_TYPE is "wayland" in any case, or WAYLAND_DISPLAY is set and not
// empty; X11 otherwise. Null pointers stand for unset variables.
Sessione sessione_da_ambiente(const char* xdg_session_type, const char* wayland_display);
// The kind of this session, decided from the environment at the first call and kept after.
Sessione sessione();

// _PAUSA_PRE_INCOLLA_S: the user is often still letting go of the hotkey; a Ctrl+V sent while
// Shift or Super is down would be another shortcut.
inline constexpr std::chrono::milliseconds PAUSA_PRE_INCOLLA{120};
// Between the clipboard tool taking the text and the paste.
inline constexpr std::chrono::milliseconds PAUSA_DOPO_APPUNTI{50};
// Longest run of each tool that sends keys.
inline constexpr std::chrono::milliseconds LIMITE_TASTI{3000};

// Clipboard: the first clipboard tool found on PATH that takes the text (Wayland: wl-copy,
// then xclip; X11 the other way round). False when none did.
bool copia_appunti(std::string_view testo, Sessione s);
// Paste on X11: xdotool, else the XTest keyboard controller; on Wayland: ydotool, else wtype.
bool incolla_x11();
bool incolla_wayland();
bool scrivi_testo(std::string_view testo, Sessione s);
bool annulla(Sessione s);

// Ctrl held around one press and release of the key with keysym `tasto`, through the XTest
// extension on a connection of its own. False without a display, XTest or a key for `tasto`.
bool ctrl_piu_tasto_xtest(unsigned long tasto);

}  // namespace vocara::piattaforma
