#pragma once
// Text injection on Linux, step by step, with the paste method passed in so that tests can drive
// every method whatever session they run in. The program's method comes from the session
// decision (sessione.h).

#include <chrono>
#include <string_view>

#include "platform/sessione.h"

namespace vocara::piattaforma {

using platform::MetodoIncolla;

// The user is often still letting go of the hotkey; a Ctrl+V sent while
// Shift or Super is down would be another shortcut.
inline constexpr std::chrono::milliseconds PAUSA_PRE_INCOLLA{120};
// Between the clipboard tool taking the text and the paste.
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

// Clipboard: the first clipboard tool found on PATH that takes the text (Wayland: wl-copy,
// then xclip; X11 the other way round). False when none did.
bool copia_appunti(std::string_view testo, MetodoIncolla m);
// Paste on X11: xdotool, else the XTest keyboard controller.
bool incolla_x11();
// Paste on Wayland: wtype, then ydotool, for a compositor with virtual keyboards; ydotool alone
// where only its service can type; nothing at all for `solo_appunti`.
bool incolla_wayland(MetodoIncolla m);
bool scrivi_testo(std::string_view testo, MetodoIncolla m);
bool annulla(MetodoIncolla m);

// Ctrl held around one press and release of the key with keysym `tasto`, through the XTest
// extension on a connection of its own. False without a display, XTest or a key for `tasto`.
bool ctrl_piu_tasto_xtest(unsigned long tasto);

}  // namespace vocara::piattaforma
