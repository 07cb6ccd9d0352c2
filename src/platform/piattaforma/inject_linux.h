#pragma once
// Text injection on Linux, step by step, with the paste method passed in so that tests can drive
// every method whatever session they run in. The program's method comes from the session
// decision (sessione.h).

#include <chrono>
#include <string_view>

#include "platform/inject.h"
#include "platform/sessione.h"

namespace vocara::piattaforma {

using platform::EsitoScrittura;
using platform::MetodoIncolla;

// _PAUSA_PRE_INCOLLA_S: before xdotool, which cannot tell when the user has let go of the hotkey
// (XTest from the program waits for the real release instead, incolla_x11.h).
inline constexpr std::chrono::milliseconds PAUSA_PRE_INCOLLA{120};
// Between starting the clipboard tool and the paste: xclip and wl-copy take the clipboard after
// they have read the text, and say nothing when they have.
inline constexpr std::chrono::milliseconds PAUSA_DOPO_APPUNTI{50};
// Longest run of each tool that sends keys.
inline constexpr std::chrono::milliseconds LIMITE_TASTI{3000};
// Between wtype's Ctrl and its key: a new virtual keyboard reaches the focused program together
// with its keyboard map, and a program still taking in the map can drop the first key.
inline constexpr std::chrono::milliseconds PAUSA_TASTIERA_VIRTUALE{50};
// After the keys, before wtype ends: when a virtual keyboard goes away the compositor hands the
// focused program its keyboard again and offers it the clipboard anew; a Qt 6.4 program still
// reading the clipboard for the paste then reads freed memory and crashes.
inline constexpr std::chrono::milliseconds TENUTA_TASTIERA_VIRTUALE{250};

// Clipboard: for the X11 keys, the clipboard held by the program itself (appunti_x11.h); else, and
// when that fails, the first clipboard tool found on PATH that takes the text (Wayland: wl-copy,
// then xclip; X11 the other way round). False when none did.
bool copia_appunti(std::string_view testo, MetodoIncolla m);
bool copia_appunti_con_strumenti(std::string_view testo, MetodoIncolla m);
// Ctrl+V on X11: XTest from the program once the modifiers are up, else the pause and xdotool.
bool incolla_x11();
// Paste on Wayland: wtype, then ydotool, for a compositor with virtual keyboards; ydotool alone
// where only its service can type; nothing at all for `solo_appunti`.
bool incolla_wayland(MetodoIncolla m);
// For the X11 keys the paste done by the program itself first; the tools when it cannot take the
// clipboard.
EsitoScrittura scrivi_testo(std::string_view testo, MetodoIncolla m);
// With the clipboard tools: the tool, the pause, then Ctrl+V as above.
EsitoScrittura scrivi_testo_con_strumenti(std::string_view testo, MetodoIncolla m);
bool annulla(MetodoIncolla m);

}  // namespace vocara::piattaforma
