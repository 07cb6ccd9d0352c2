#include "platform/avvio.h"

#include <cstdlib>
#include <system_error>

#include "core/file_atomico.h"
#include "platform/piattaforma/linux.h"
#include "platform/sistema.h"

namespace vocara::piattaforma {

std::filesystem::path cartella_config_xdg() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* casa = std::getenv("HOME");
  return std::filesystem::path(casa ? casa : "") / ".config";
}

std::filesystem::path percorso_voce_autostart() {
  return cartella_config_xdg() / "autostart" / "vocara.desktop";
}

std::string comando_avvio(const std::filesystem::path& eseguibile) {
  // Inside a quoted argument of Exec the characters " ` $ \ take a backslash, and the value as a
  // whole is a desktop-entry string, where a backslash is itself written twice and % is written
  // as %%. A path is plain text here: nothing in it can add an argument or run a command.
  std::string citato;
  for (char c : eseguibile.string()) {
    switch (c) {
      case '"': citato += "\\\\\""; break;
      case '`': citato += "\\\\`"; break;
      case '$': citato += "\\\\$"; break;
      case '\\': citato += "\\\\\\\\"; break;
      case '%': citato += "%%"; break;
      case '\n':
      case '\r': break;  // a line break would end the entry
      default: citato += c;
    }
  }
  return "\"" + citato + "\" --tray";
}

std::string voce_desktop(const std::filesystem::path& eseguibile) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Vocara\n"
         "Exec=" +
         comando_avvio(eseguibile) +
         "\n"
         "X-GNOME-Autostart-enabled=true\n"
         "Terminal=false\n";
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

bool leggi_avvio_automatico() {
  std::error_code ec;
  return std::filesystem::exists(piattaforma::percorso_voce_autostart(), ec);
}

void imposta_avvio_automatico(bool attiva) {
  const auto voce = piattaforma::percorso_voce_autostart();
  if (attiva) {
    std::filesystem::create_directories(voce.parent_path());
    file::scrivi_atomico(voce, piattaforma::voce_desktop(percorso_eseguibile()), 0644);
  } else {
    std::filesystem::remove(voce);  // false, not an error, when it is not there
  }
}

}  // namespace vocara::platform
