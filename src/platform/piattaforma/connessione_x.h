#pragma once
// Connections to the X server that the listener, the keyboard controller and the clipboard owner
// open for themselves. Xlib ends the whole process when a connection breaks or a request fails;
// for these connections a broken display only raises their flag, and a failed request is ignored,
// and the code that owns them stops using them or checks what it needs.

#include <X11/Xlib.h>

#include <atomic>

namespace vocara::piattaforma {

// Opens the display named by DISPLAY (nullptr when unset, empty or unreachable). `persa` becomes
// true when the connection breaks; it must outlive the connection.
Display* apri_display(std::atomic<bool>& persa);
void chiudi_display(Display* d, std::atomic<bool>& persa);

}  // namespace vocara::piattaforma
