// A minimal notification area (system tray) for a bare X server, where no desktop provides one:
// it takes the _NET_SYSTEM_TRAY_S<screen> selection, announces itself with the MANAGER message as
// the freedesktop.org system tray protocol asks, and embeds every icon that requests docking
// (XEmbed). Each docking is appended to a file as one line,
//
//   <milliseconds since the epoch> aggancio finestra=<icon window id>
//
// so the end-to-end test can see that the tray icon appeared and the measurement script can time
// it. --pronta receives "pronta" once the selection is ours. SIGTERM or SIGINT ends the program.
//
//   area_notifica_finta --agganci FILE --pronta FILE

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "prop.h"

namespace {

namespace fs = std::filesystem;
namespace e2e = vocara::e2e;

constexpr long RICHIESTA_AGGANCIO = 0;  // SYSTEM_TRAY_REQUEST_DOCK
constexpr long XEMBED_EMBEDDED_NOTIFY = 0;
constexpr long VERSIONE_XEMBED = 0;
constexpr int LATO_ICONA_PX = 24;

long long adesso_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// An icon that goes away while being embedded must not end the tray.
int ignora_errori(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto opzioni = e2e::opzioni_file(argc, argv, "area_notifica_finta", {"--agganci", "--pronta"});
  const fs::path file_agganci = opzioni["--agganci"];
  const fs::path file_pronta = opzioni["--pronta"];
  const int fd_segnali = e2e::descrittore_segnali();

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::cerr << "area_notifica_finta: cannot open the display\n";
    return 1;
  }
  XSetErrorHandler(ignora_errori);
  const int schermo = DefaultScreen(d);
  const Window radice = RootWindow(d, schermo);
  const Window area =
      XCreateSimpleWindow(d, radice, DisplayWidth(d, schermo) - 200, 0, 200, LATO_ICONA_PX, 0,
                          BlackPixel(d, schermo), WhitePixel(d, schermo));
  XStoreName(d, area, "area di notifica e2e");
  XSelectInput(d, area, SubstructureNotifyMask);
  const long orientamento = 0;  // horizontal
  XChangeProperty(d, area, XInternAtom(d, "_NET_SYSTEM_TRAY_ORIENTATION", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&orientamento), 1);
  XMapWindow(d, area);

  const std::string nome_selezione = "_NET_SYSTEM_TRAY_S" + std::to_string(schermo);
  const Atom selezione = XInternAtom(d, nome_selezione.c_str(), False);
  const Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom xembed = XInternAtom(d, "_XEMBED", False);
  XSetSelectionOwner(d, selezione, area, CurrentTime);
  if (XGetSelectionOwner(d, selezione) != area) {
    std::cerr << "area_notifica_finta: another notification area owns " << nome_selezione << "\n";
    return 1;
  }
  XEvent annuncio{};
  annuncio.xclient.type = ClientMessage;
  annuncio.xclient.window = radice;
  annuncio.xclient.message_type = XInternAtom(d, "MANAGER", False);
  annuncio.xclient.format = 32;
  annuncio.xclient.data.l[0] = CurrentTime;
  annuncio.xclient.data.l[1] = static_cast<long>(selezione);
  annuncio.xclient.data.l[2] = static_cast<long>(area);
  XSendEvent(d, radice, False, StructureNotifyMask, &annuncio);
  XSync(d, False);
  { std::ofstream(file_agganci, std::ios::app); }
  e2e::scrivi_atomico(file_pronta, "pronta\n");

  int posizione = 0;
  bool continua = true;
  while (continua) {
    while (XPending(d) > 0) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type != ClientMessage || ev.xclient.message_type != opcode ||
          ev.xclient.data.l[1] != RICHIESTA_AGGANCIO) {
        continue;
      }
      const auto icona = static_cast<Window>(ev.xclient.data.l[2]);
      XReparentWindow(d, icona, area, posizione, 0);
      XResizeWindow(d, icona, LATO_ICONA_PX, LATO_ICONA_PX);
      posizione += LATO_ICONA_PX;
      XEvent avviso{};
      avviso.xclient.type = ClientMessage;
      avviso.xclient.window = icona;
      avviso.xclient.message_type = xembed;
      avviso.xclient.format = 32;
      avviso.xclient.data.l[0] = CurrentTime;
      avviso.xclient.data.l[1] = XEMBED_EMBEDDED_NOTIFY;
      avviso.xclient.data.l[3] = static_cast<long>(area);
      avviso.xclient.data.l[4] = VERSIONE_XEMBED;
      XSendEvent(d, icona, False, NoEventMask, &avviso);
      XMapWindow(d, icona);
      XSync(d, False);
      std::ofstream(file_agganci, std::ios::app)
          << adesso_ms() << " aggancio finestra=" << icona << std::endl;
    }
    pollfd attese[2] = {{ConnectionNumber(d), POLLIN, 0}, {fd_segnali, POLLIN, 0}};
    if (::poll(attese, 2, -1) < 0) continue;
    if (attese[1].revents & POLLIN) continua = false;
    if (attese[0].revents & (POLLHUP | POLLERR)) continua = false;
  }
  XCloseDisplay(d);
  return 0;
}
