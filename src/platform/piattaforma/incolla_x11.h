#pragma once
// The keys of a paste on X11 sent by the program itself: a wait until the modifiers of the hotkey
// are really up, then Ctrl+V through XTest on a connection kept between pastes. No process is
// started and no pause is guessed: the listener's own source, the server's keyboard state, says
// when the user has let go. xdotool remains the fallback (inject.cpp).

#include <X11/Xlib.h>

#include <chrono>
#include <vector>

namespace vocara::piattaforma {

// ATTESA_RILASCIO_MAX_S, as on Windows: the longest wait for the modifiers to be released. A key
// still held after it is lifted for the paste and pressed again after, as xdotool's
// --clearmodifiers does, so that the paste is never another shortcut.
inline constexpr std::chrono::milliseconds ATTESA_RILASCIO_MAX{2000};
inline constexpr std::chrono::milliseconds INTERVALLO_RILASCIO{5};

// Ctrl held around the key with keysym `tasto`, once the modifiers are up; false when XTest could
// not send it (no display, no XTest, no key for `tasto`).
bool ctrl_piu_tasto_x11_diretto(unsigned long tasto);

// The key codes of the modifier keys down now on `d` (Shift, Ctrl, Alt, Super, AltGr...).
std::vector<KeyCode> modificatori_premuti(Display* d);

}  // namespace vocara::piattaforma
