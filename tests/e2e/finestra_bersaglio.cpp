// The window the end-to-end test dictates into: a top-level X window that takes the keyboard focus
// and behaves like a text field on Ctrl+V, asking the clipboard's owner for the text as UTF-8 the
// way every X program does. What arrives is appended to its text, which is written to a file after
// every paste.
//
//   finestra_bersaglio --testo FILE --pronta FILE
//
// --pronta receives the window's id (decimal) once the window is mapped and has the focus;
// --testo holds everything pasted so far, replaced atomically at each paste. Any other Ctrl+key
// is reported on standard error. SIGTERM or SIGINT closes the window and ends the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* TITOLO = "bersaglio e2e";

[[noreturn]] void uso(const std::string& problema) {
  std::cerr << "finestra_bersaglio: " << problema << "\n"
            << "usage: finestra_bersaglio --testo FILE --pronta FILE\n";
  std::exit(2);
}

void scrivi_atomico(const fs::path& destinazione, const std::string& contenuto) {
  const fs::path provvisorio = destinazione.string() + ".tmp";
  {
    std::ofstream f(provvisorio, std::ios::binary | std::ios::trunc);
    f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  }
  std::error_code ec;
  fs::rename(provvisorio, destinazione, ec);
  if (ec)
    std::cerr << "finestra_bersaglio: cannot write " << destinazione << ": " << ec.message()
              << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  fs::path file_testo, file_pronta;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) uso("missing value after " + a);
    if (a == "--testo") {
      file_testo = argv[++i];
    } else if (a == "--pronta") {
      file_pronta = argv[++i];
    } else {
      uso("unknown option " + a);
    }
  }
  if (file_testo.empty() || file_pronta.empty()) uso("--testo and --pronta are required");

  sigset_t segnali;
  sigemptyset(&segnali);
  sigaddset(&segnali, SIGTERM);
  sigaddset(&segnali, SIGINT);
  sigprocmask(SIG_BLOCK, &segnali, nullptr);
  const int fd_segnali = signalfd(-1, &segnali, SFD_CLOEXEC);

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
  scrivi_atomico(file_testo, testo);
  bool continua = true;
  while (continua) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == MapNotify && ev.xmap.window == w) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
        scrivi_atomico(file_pronta, std::to_string(w) + "\n");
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
          scrivi_atomico(file_testo, testo);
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
