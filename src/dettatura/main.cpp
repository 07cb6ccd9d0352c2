// Entry point. Until the main window exists, Vocara prepares its data folder and configuration,
// says what it found and stops: it does not pretend to dictate.
#include <cstdio>
#include <exception>
#include <string>

#include "dettatura/config.h"
#include "dettatura/percorsi.h"
#include "dettatura/versione.h"
#include "platform/istanza.h"

int main() {
  using namespace vocara;
  try {
    const percorsi::Percorsi p = percorsi::inizializza();
    if (platform::istanza_gia_attiva()) {
      std::puts("Vocara e' gia' in esecuzione: controlla l'icona nel tray vicino all'orologio "
                "(doppio click per aprirla).");
      return 0;
    }
    auto config = config::carica_config(p.config, {.lingua_rilevata = percorsi::lingua_rilevata});
    std::printf("Vocara %s\nData folder: %s\nConfiguration loaded; hotkey %s.\n"
                "The desktop interface is not part of this build yet: nothing to dictate with, "
                "exiting.\n",
                VERSIONE, p.cartella_dati.c_str(), config->testo("hotkey_dettatura").c_str());
    return 0;
  } catch (const std::exception& e) {
    std::printf("[ERRORE FATALE] %s\n", e.what());
    return 1;
  }
}
