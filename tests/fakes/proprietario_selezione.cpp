// A program that holds the primary selection the way an X program with selected text does, for the
// tests of the selection reader: a focused top-level window of its own that owns PRIMARY and
// answers requests for UTF8_STRING with the bytes of a file as it is at the request, whatever
// they are. With --muto it
// takes PRIMARY and never answers, like a hung program.
//
//   proprietario_selezione --dati FILE --pronto FILE [--classe NAME] [--muto]
//
// --pronto receives the window's id once it owns the selection and has the focus; --classe sets
// the window's WM_CLASS (both names). Every request received is counted on standard output.
// SIGTERM or SIGINT ends the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/prop.h"

namespace {

namespace fs = std::filesystem;
namespace e2e = vocara::e2e;

}  // namespace

int main(int argc, char** argv) {
  bool muto = false;
  std::string classe = "proprietario_selezione";
  std::vector<char*> resto{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--muto") {
      muto = true;
    } else if (a == "--classe" && i + 1 < argc) {
      classe = argv[++i];
    } else {
      resto.push_back(argv[i]);
    }
  }
  auto opzioni = e2e::opzioni_file(static_cast<int>(resto.size()), resto.data(),
                                   "proprietario_selezione", {"--dati", "--pronto"});
  const int fd_segnali = e2e::descrittore_segnali();

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::cerr << "proprietario_selezione: cannot open the display\n";
    return 1;
  }
  const Window w =
      XCreateSimpleWindow(d, DefaultRootWindow(d), 600, 40, 200, 80, 1,
                          BlackPixel(d, DefaultScreen(d)), WhitePixel(d, DefaultScreen(d)));
  XStoreName(d, w, "proprietario selezione");
  std::string nomi = classe + '\0' + classe + '\0';
  XChangeProperty(d, w, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(nomi.data()),
                  static_cast<int>(nomi.size()));
  const pid_t pid = ::getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(d, w, StructureNotifyMask);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  XMapRaised(d, w);
  XFlush(d);

  long richieste = 0;
  bool continua = true;
  while (continua) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == MapNotify && ev.xmap.window == w) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSetSelectionOwner(d, XA_PRIMARY, w, CurrentTime);
        XSync(d, False);
        if (XGetSelectionOwner(d, XA_PRIMARY) == w)
          e2e::scrivi_atomico(opzioni["--pronto"], std::to_string(w) + "\n");
      } else if (ev.type == SelectionRequest) {
        std::cout << "proprietario_selezione: request " << ++richieste << std::endl;
        if (muto) continue;
        const XSelectionRequestEvent& r = ev.xselectionrequest;
        XSelectionEvent risposta{};
        risposta.type = SelectionNotify;
        risposta.requestor = r.requestor;
        risposta.selection = r.selection;
        risposta.target = r.target;
        risposta.time = r.time;
        risposta.property = None;
        if (r.target == utf8) {
          // Read at every request: a test changes the selection without a new owner, as a
          // program does that extends the selection it has.
          std::ifstream f(opzioni["--dati"], std::ios::binary);
          const std::string dati((std::istreambuf_iterator<char>(f)),
                                 std::istreambuf_iterator<char>());
          XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(dati.data()),
                          static_cast<int>(dati.size()));
          risposta.property = r.property;
        } else if (r.target == targets) {
          const Atom lista[] = {targets, utf8};
          XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(lista), 2);
          risposta.property = r.property;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&risposta));
        XFlush(d);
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
