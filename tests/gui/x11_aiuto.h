#pragma once
// Real X input for the focus tests, kept apart from the Qt headers (Xlib's macros clash with Qt).

#include <cstdint>

namespace vocara::test::x11 {

// Opens a connection to $DISPLAY with the XTest extension; false when there is none.
bool apri();
void chiudi();
// A press and release of the left button at a screen position, as a user's click.
void clicca(int x, int y);
// The window that has the X input focus.
std::uintptr_t finestra_con_focus();
// Where the X server has a window's top-left corner on the screen; false when it cannot say.
bool origine(std::uintptr_t finestra, int& x, int& y);

}  // namespace vocara::test::x11
