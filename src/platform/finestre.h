#pragma once
// Window-system helpers for the small windows that stay above every other window without taking
// the keyboard focus. They act on the native handle of a top-level window (QWidget::winId()).
// On Windows they call the window system; elsewhere they do nothing and answer absent or false,
// and the interface keeps to what the GUI toolkit offers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/rettangolo.h"

namespace vocara::platform::finestre {

using IdFinestra = std::uintptr_t;

// Makes the window no-activate (WS_EX_NOACTIVATE): it receives clicks and is never activated.
void senza_focus(IdFinestra finestra);

// Re-raises the window to the top of the always-on-top band without activating it (two
// SetWindowPos calls: HWND_TOPMOST, then HWND_TOP). Failures are ignored.
void sopra_a_tutto(IdFinestra finestra);

// The first visible window of another program above `barra` in z-order that overlaps it,
// described as "<title or class> (pid N, topmost=si|no)"; absent when none does, on a failure,
// and always elsewhere than Windows.
std::optional<std::string> chi_copre(IdFinestra barra);

// The screen without the taskbar (SPI_GETWORKAREA); absent when the system cannot say, and always
// elsewhere than Windows, where the interface measures the primary screen itself.
std::optional<Rettangolo> area_lavoro();

// True while the left or the right mouse button is held down anywhere on the screen
// (GetAsyncKeyState); always false elsewhere than Windows, where the pop-up menus close when the
// pointer goes away instead.
bool tasto_mouse_premuto();

// Calls `al_cambio` every time another window comes to the front (an out-of-context
// EVENT_SYSTEM_FOREGROUND hook, delivered on the thread that installs it, which must pump
// messages: the interface thread). Install it once. False when it cannot be installed, and always
// elsewhere than Windows.
bool installa_hook_primo_piano(std::function<void()> al_cambio);

// The Qt platform plugin the windows need in this session, to be set before the application object
// exists; empty for Qt's own choice. On a KDE or GNOME Wayland session it is the X11 one, through
// the desktop's XWayland: there a Wayland window can neither refuse the focus (the desktop
// activates every new window, so the floating bar and the notices took the keys from the field
// being written in) nor place itself, and X11 windows that bypass the window manager do both. A
// platform the user named in QT_QPA_PLATFORM is left alone.
std::string piattaforma_qt();

}  // namespace vocara::platform::finestre
