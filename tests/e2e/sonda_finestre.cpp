// What the desktop end-to-end tests need of a window besides xdotool, as a program of its own:
//
//   sonda_finestre colore WINDOW RRGGBB   prints "X Y WIDTH HEIGHT", the bounding box in screen
//                                          coordinates of the largest connected area of exactly
//                                          that colour in the window (a button, a field); exits 1
//                                          when the colour is nowhere;
//   sonda_finestre chiudi WINDOW          asks the window to close, as a window manager's close
//                                          button does (WM_DELETE_WINDOW).
//
// Qt draws its widgets inside one X window, so a button has no window of its own to find: its
// colour is what tells it apart from its neighbours.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Riquadro {
  int x = 0, y = 0, larghezza = 0, altezza = 0;
  long area = 0;
};

// The largest 4-connected area of `colore` in the image.
Riquadro area_piu_grande(XImage* img, int larghezza, int altezza, unsigned long colore) {
  std::vector<char> visto(static_cast<std::size_t>(larghezza) * altezza, 0);
  const auto indice = [&](int x, int y) { return static_cast<std::size_t>(y) * larghezza + x; };
  const auto uguale = [&](int x, int y) { return (XGetPixel(img, x, y) & 0xffffff) == colore; };
  Riquadro migliore;
  std::vector<std::pair<int, int>> pila;
  for (int y0 = 0; y0 < altezza; ++y0) {
    for (int x0 = 0; x0 < larghezza; ++x0) {
      if (visto[indice(x0, y0)] || !uguale(x0, y0)) continue;
      int min_x = x0, max_x = x0, min_y = y0, max_y = y0;
      long area = 0;
      pila.assign(1, {x0, y0});
      visto[indice(x0, y0)] = 1;
      while (!pila.empty()) {
        const auto [x, y] = pila.back();
        pila.pop_back();
        ++area;
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
        const int vicini[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& v : vicini) {
          if (v[0] < 0 || v[1] < 0 || v[0] >= larghezza || v[1] >= altezza) continue;
          if (visto[indice(v[0], v[1])] || !uguale(v[0], v[1])) continue;
          visto[indice(v[0], v[1])] = 1;
          pila.push_back({v[0], v[1]});
        }
      }
      if (area > migliore.area) {
        migliore = {min_x, min_y, max_x - min_x + 1, max_y - min_y + 1, area};
      }
    }
  }
  return migliore;
}

int colore(Display* d, Window w, const std::string& esadecimale) {
  XWindowAttributes attributi;
  if (!XGetWindowAttributes(d, w, &attributi)) return 2;
  XImage* img = XGetImage(d, w, 0, 0, attributi.width, attributi.height, AllPlanes, ZPixmap);
  if (!img) {
    std::fprintf(stderr, "sonda_finestre: cannot read window 0x%lx\n", w);
    return 2;
  }
  const unsigned long cercato = std::strtoul(esadecimale.c_str(), nullptr, 16);
  const Riquadro r = area_piu_grande(img, attributi.width, attributi.height, cercato);
  XDestroyImage(img);
  if (r.area == 0) return 1;
  int x = 0, y = 0;
  Window figlio;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), r.x, r.y, &x, &y, &figlio);
  std::printf("%d %d %d %d\n", x, y, r.larghezza, r.altezza);
  return 0;
}

int chiudi(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XSync(d, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string comando = argc > 1 ? argv[1] : "";
  if (!((comando == "colore" && argc == 4) || (comando == "chiudi" && argc == 3))) {
    std::fprintf(stderr,
                 "usage: sonda_finestre colore WINDOW RRGGBB | sonda_finestre chiudi WINDOW\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "sonda_finestre: cannot open the display\n");
    return 2;
  }
  const Window w = std::strtoul(argv[2], nullptr, 0);
  const int esito = comando == "colore" ? colore(d, w, argv[3]) : chiudi(d, w);
  XCloseDisplay(d);
  return esito;
}
