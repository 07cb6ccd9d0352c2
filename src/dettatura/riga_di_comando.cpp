#include "dettatura/riga_di_comando.h"

#include <string_view>

#include "core/versione.h"

namespace vocara::riga_di_comando {

Richiesta leggi(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--version" || a == "-V") return Richiesta::versione;
    if (a == "--help" || a == "-h") return Richiesta::aiuto;
  }
  return Richiesta::avvia;
}

std::string testo_versione() {
  return std::string("Vocara ") + VERSIONE + "\n";
}

std::string testo_aiuto() {
  // Terminal text, in English like the options themselves.
  return "Usage: vocara [--tray]\n"
         "       vocara --ptt press|release|toggle\n"
         "Push-to-talk dictation: hold the hotkey, speak, release; the text is pasted where the\n"
         "cursor is.\n"
         "\n"
         "  --tray         start hidden in the tray (used by start at login)\n"
         "  --ptt ACTION   tell the running Vocara that the dictation key went down (press),\n"
         "                 up (release), or either (toggle): for a desktop's own shortcut\n"
         "                 settings, where no key can be heard otherwise\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "Settings and history are kept in $XDG_CONFIG_HOME/Vocara (~/.config/Vocara).\n";
}

}  // namespace vocara::riga_di_comando
