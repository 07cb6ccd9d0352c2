// Entry point. It prepares the data folder and the configuration and opens the desktop interface
// (main window, tray icon, toasts). The dictation controller and the hotkey watcher are not
// connected to the interface yet: the window says so in its log, and pressing the hotkey does
// nothing.
#include <cstdio>
#include <exception>
#include <string>

#include "dettatura/config.h"
#include "dettatura/percorsi.h"
#include "dettatura/versione.h"
#include "platform/avvio.h"
#include "platform/istanza.h"
#ifdef VOCARA_CON_GUI
#include "gui/avvio_interfaccia.h"
#include "processing/opzioni.h"
#include "traduzioni/traduzioni.h"
#endif

namespace {

constexpr const char* GIA_IN_ESECUZIONE =
    "Vocara e' gia' in esecuzione: controlla l'icona nel tray vicino all'orologio "
    "(doppio click per aprirla).";

void avvisa(const std::string& titolo, const std::string& testo, bool errore) {
#ifdef VOCARA_CON_GUI
  try {
    vocara::gui::mostra_messaggio(titolo, testo, errore);
    return;
  } catch (...) {
  }
#endif
  std::printf("%s%s\n", errore ? "[ERRORE FATALE] " : "", testo.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vocara;
  (void)argc;
  (void)argv;
  try {
    const percorsi::Percorsi p = percorsi::inizializza();
    if (platform::istanza_gia_attiva()) {
      avvisa("Vocara", GIA_IN_ESECUZIONE, false);
      return 0;
    }
    auto config = config::carica_config(p.config, {.lingua_rilevata = percorsi::lingua_rilevata});
#ifdef VOCARA_CON_GUI
    gui::ServiziFinestra servizi;
    servizi.salva_config = config::salva_config;
    servizi.leggi_autostart = platform::leggi_avvio_automatico;
    servizi.imposta_autostart = platform::imposta_avvio_automatico;
    servizi.aggiorna_catalogo = [c = config.get()] {
      const std::string lingua = traduzioni::lingua_corrente();
      return opzioni::scaduta(*c, lingua) && opzioni::aggiorna(*c, lingua);
    };
    gui::esegui_interfaccia(argc, argv, *config, std::move(servizi), [](gui::Finestra& f) {
      f.log("[AVVIO] Vocara " + std::string(VERSIONE) +
            ": interfaccia pronta; il controllo della dettatura e il tasto di scelta rapida non "
            "sono ancora collegati in questa versione");
    });
#else
    std::printf("Vocara %s\nData folder: %s\nConfiguration loaded; hotkey %s.\n"
                "This build has no desktop interface (VOCARA_GUI=OFF): nothing to dictate with, "
                "exiting.\n",
                VERSIONE, p.cartella_dati.c_str(), config->testo("hotkey_dettatura").c_str());
    return 0;
#endif
  } catch (const std::exception& e) {
    avvisa("Vocara - errore", e.what(), true);
    return 1;
  }
}
