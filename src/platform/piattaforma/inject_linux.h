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

// _PAUSA_PRE_INCOLLA_S: before xdotool, which cannot tell when the user has let go of the hotkey
// (XTest from the program waits for the real release instead, incolla_x11.h).
inline constexpr std::chrono::milliseconds PAUSA_PRE_INCOLLA{120};
// Between starting the clipboard tool and the paste: xclip and wl-copy take the clipboard after
// they have read the text, and say nothing when they have.
inline constexpr std::chrono::milliseconds PAUSA_DOPO_APPUNTI{50};
// Longest run of each tool that sends keys.
inline constexpr std::chrono::milliseconds LIMITE_TASTI{3000};

// Clipboard: on X11 the clipboard held by the program itself (incolla_x11.h); else, and when that
// fails, the first clipboard tool found on PATH that takes the text (Wayland: wl-copy, then xclip;
// X11 the other way round). False when none did.
bool copia_appunti(std::string_view testo, Sessione s);
bool copia_appunti_con_strumenti(std::string_view testo, Sessione s);
// Ctrl+V on X11: XTest from the program once the modifiers are up, else the pause and xdotool; on
// Wayland: ydotool, else wtype.
bool incolla_x11();
bool incolla_wayland();
// On X11 the paste done by the program itself first; the tools when it cannot take the clipboard.
bool scrivi_testo(std::string_view testo, Sessione s);
// With the clipboard tools: the tool, the pause, then Ctrl+V as above.
bool scrivi_testo_con_strumenti(std::string_view testo, Sessione s);
bool annulla(Sessione s);

}  // namespace vocara::piattaforma
