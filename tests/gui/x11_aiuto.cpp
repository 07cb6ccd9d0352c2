#include "x11_aiuto.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vocara::test::x11 {

namespace {
Display* display = nullptr;
}

bool apri() {
  if (!display) display = XOpenDisplay(nullptr);
  if (!display) return false;
  int evento, errore, maggiore, minore;
  return XTestQueryExtension(display, &evento, &errore, &maggiore, &minore);
}

void chiudi() {
  if (display) XCloseDisplay(display);
  display = nullptr;
}

void clicca(int x, int y) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

std::uintptr_t finestra_con_focus() {
  Window w = 0;
  int stato = 0;
  XGetInputFocus(display, &w, &stato);
  return static_cast<std::uintptr_t>(w);
}

bool origine(std::uintptr_t finestra, int& x, int& y) {
  Window figlia = 0;
  return XTranslateCoordinates(display, static_cast<Window>(finestra), DefaultRootWindow(display),
                               0, 0, &x, &y, &figlia) != 0;
}

}  // namespace vocara::test::x11
