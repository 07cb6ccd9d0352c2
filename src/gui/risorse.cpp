#include "gui/risorse.h"

#include <system_error>

#include "platform/sistema.h"

namespace vocara::gui {

namespace fs = std::filesystem;

fs::path cartella_risorse() {
  static const fs::path cartella = [] {
    std::error_code ec;
    const fs::path installata = platform::percorso_eseguibile().parent_path() / "assets";
    if (fs::is_directory(installata, ec)) return installata;
    return fs::path(VOCARA_ASSETS_SORGENTE);
  }();
  return cartella;
}

fs::path percorso_risorsa(std::string_view nome) {
  return cartella_risorse() / fs::path(nome);
}

}  // namespace vocara::gui
