// The window the end-to-end test dictates into: a top-level X window that takes the keyboard focus
// and behaves like a text field on Ctrl+V, asking the clipboard's owner for the text as UTF-8 the
// way every X program does. What arrives is appended to its text, which is written to a file after
// every paste.
//
//   finestra_bersaglio --testo FILE --pronta FILE
//
// --pronta receives the window's id (decimal) once the window is mapped and has the focus;
// --testo holds everything pasted so far, replaced atomically at each paste; FILE.arrivi gets one
// line per paste, the moment it arrived in milliseconds since the epoch. Any other Ctrl+key
// is reported on standard error. SIGTERM or SIGINT closes the window and ends the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "prop.h"

namespace {

namespace fs = std::filesystem;
namespace e2e = vocara::e2e;

constexpr const char* TITOLO = "bersaglio e2e";

}  // namespace

int main(int argc, char** argv) {
  auto opzioni = e2e::opzioni_file(argc, argv, "finestra_bersaglio", {"--testo", "--pronta"});
  const fs::path file_testo = opzioni["--testo"];
  const fs::path file_pronta = opzioni["--pronta"];
  const fs::path file_arrivi = file_testo.string() + ".arrivi";
  const int fd_segnali = e2e::descrittore_segnali();

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::cerr << "finestra_bersaglio: cannot open the display\n";
    return 1;
  }
  const Window w =
      XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, 480, 120, 1,
                          BlackPixel(d, DefaultScreen(d)), WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, w, TITOLO);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(TITOLO),
                  static_cast<int>(std::string(TITOLO).size()));
  const pid_t pid = ::getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(d, w, KeyPressMask | StructureNotifyMask | FocusChangeMask);
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom proprieta = XInternAtom(d, "BERSAGLIO_INCOLLATO", False);
  XMapRaised(d, w);
  XFlush(d);

  std::string testo;
  e2e::scrivi_atomico(file_testo, testo);
  bool continua = true;
  while (continua) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == MapNotify && ev.xmap.window == w) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
        e2e::scrivi_atomico(file_pronta, std::to_string(w) + "\n");
      } else if (ev.type == FocusOut && ev.xfocus.window == w && ev.xfocus.mode == NotifyNormal) {
        // Only reported: the test checks the focus itself, so a program that steals it is seen.
        Window a = None;
        int ritorno = 0;
        XGetInputFocus(d, &a, &ritorno);
        std::cerr << "finestra_bersaglio: focus lost to window " << a << "\n";
      } else if (ev.type == KeyPress && (ev.xkey.state & ControlMask)) {
        const KeySym simbolo = XLookupKeysym(&ev.xkey, 0);
        if (simbolo == XK_v) {
          XConvertSelection(d, clipboard, utf8, proprieta, w, ev.xkey.time);
        } else {
          const char* nome = XKeysymToString(simbolo);
          std::cerr << "finestra_bersaglio: ctrl+" << (nome ? nome : "?") << "\n";
        }
      } else if (ev.type == SelectionNotify) {
        if (ev.xselection.property == None) {
          std::cerr << "finestra_bersaglio: Ctrl+V but the clipboard holds no text\n";
          continue;
        }
        Atom tipo = None;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* dati = nullptr;
        if (XGetWindowProperty(d, w, proprieta, 0, 1 << 22, True, AnyPropertyType, &tipo, &formato,
                               &n, &resto, &dati) == Success &&
            dati) {
          const std::string arrivato(reinterpret_cast<char*>(dati), n);
          testo += arrivato;
          e2e::scrivi_atomico(file_testo, testo);
          // When each paste arrived, in milliseconds since the epoch, for the measurements.
          std::ofstream(file_arrivi, std::ios::app)
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count()
              << "\n";
          std::cout << "finestra_bersaglio: pasted '" << arrivato << "'" << std::endl;
        }
        if (dati) XFree(dati);
      }
    }
    pollfd attese[2] = {{ConnectionNumber(d), POLLIN, 0}, {fd_segnali, POLLIN, 0}};
    if (::poll(attese, 2, -1) < 0) continue;
    if (attese[1].revents & POLLIN) continua = false;
    if (attese[0].revents & (POLLHUP | POLLERR)) continua = false;
  }
  XDestroyWindow(d, w);
  XCloseDisplay(d);
  return 0;
}
