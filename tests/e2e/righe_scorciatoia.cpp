// The lines the Settings page shows for a desktop, printed one per line, so that the Wayland
// end-to-end test puts into sway's configuration exactly what a user would copy.
//
//   righe_scorciatoia --combo COMBO --comando PATH

#include <cstdio>
#include <string>

#include "platform/scorciatoie_desktop.h"

int main(int argc, char** argv) {
  std::string combo, comando;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--combo") combo = argv[i + 1];
    if (a == "--comando") comando = argv[i + 1];
  }
  if (combo.empty() || comando.empty()) {
    std::fprintf(stderr, "usage: righe_scorciatoia --combo COMBO --comando PATH\n");
    return 2;
  }
  vocara::platform::SceltaSessione sway;
  sway.tipo = vocara::platform::TipoSessione::wayland_wlroots;
  sway.desktop = vocara::platform::Desktop::sway;
  const auto guida = vocara::platform::guida_scorciatoia(sway, combo, comando);
  for (const auto& riga : guida.righe) std::printf("%s\n", riga.c_str());
  return guida.righe.empty() ? 1 : 0;
}
