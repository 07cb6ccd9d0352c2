// Entry point: refuse a second copy, load the configuration, create the dictation controller and
// the interface around it, start the hotkey watcher and the update checker, run the event loop.
// The process ends when the loop returns (the tray's Quit, or a termination request).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "account/avviso.h"
#include "aggiornamenti/controllo.h"
#include "aggiornamenti/installazione.h"
#include "audio_rec/catalogo_microfoni.h"
#include "core/errori.h"
#include "core/http.h"
#include "core/rete.h"
#include "core/versione.h"
#include "dettatura/app_dettatura.h"
#include "dettatura/comando_ptt.h"
#include "dettatura/config.h"
#include "dettatura/percorsi.h"
#include "dettatura/riga_di_comando.h"
#include "platform/avvio.h"
#include "platform/chiusura.h"
#include "platform/connettivita.h"
#include "platform/hotkey.h"
#include "platform/identita.h"
#include "platform/istanza.h"
#include "platform/proxy.h"
#include "platform/scorciatoie_desktop.h"
#include "platform/sistema.h"
#include "platform/suoni.h"
#include "traduzioni/traduzioni.h"
#ifdef VOCARA_CON_GUI
#include "gui/avvio_interfaccia.h"
#include "processing/elenco_modelli.h"
#include "processing/opzioni.h"
#endif

namespace {

void avvisa([[maybe_unused]] const std::string& titolo, const std::string& testo, bool errore) {
#ifdef VOCARA_CON_GUI
  try {
    vocara::gui::mostra_messaggio(titolo, testo, errore);
    return;
  } catch (...) {
  }
#endif
  std::printf("%s%s\n", errore ? "[ERRORE FATALE] " : "", testo.c_str());
}

std::string in_maiuscolo(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  using namespace vocara;
  platform::regola_memoria();
  platform::imposta_identita_applicazione();
  switch (riga_di_comando::leggi(argc, argv)) {
    case riga_di_comando::Richiesta::versione:
      std::fputs(riga_di_comando::testo_versione().c_str(), stdout);
      return 0;
    case riga_di_comando::Richiesta::aiuto:
      std::fputs(riga_di_comando::testo_aiuto().c_str(), stdout);
      return 0;
    case riga_di_comando::Richiesta::avvia: break;
  }
  // A desktop shortcut talking to the copy that runs: before the instance lock, which it must
  // never take.
  if (dettatura::e_comando_ptt(argc, argv)) return dettatura::esegui_comando_ptt(argc, argv);
  try {
    // Host names resolve IPv4 first in every call: the HTTP module does it for each request.
    const percorsi::Percorsi p = percorsi::inizializza();
    if (platform::istanza_gia_attiva()) {
      // In the language of the copy that runs, from its settings, which this copy leaves alone.
      traduzioni::imposta_lingua(
          config::lingua_salvata(p.config, {.lingua_rilevata = percorsi::lingua_rilevata}));
      avvisa("Vocara", traduzioni::t("gia_in_esecuzione"), false);
      return 0;
    }
    const std::vector<std::string> messo_in_ordine = percorsi::metti_in_ordine(p);
    auto config = config::carica_config(p.config, {.lingua_rilevata = percorsi::lingua_rilevata});
    rete::imposta_misura(platform::misura_connettivita);
    http::imposta_proxy_sistema(platform::proxy_sistema);

#ifdef VOCARA_CON_GUI
    // The controller speaks from its start (kept takes found, an unreadable history): in the
    // user's language, which the window would otherwise set only after it.
    traduzioni::imposta_lingua(config->testo("lingua_ui", "en"));
    // Never destroyed: the process ends with _Exit while workers may still hold it.
    auto* app = new dettatura::AppDettatura(
        *config, dettatura::servizi_reali(p.dettati, p.storia, p.log_errori));
    gui::ServiziFinestra servizi;
    servizi.salva_config = config::salva_config;
    servizi.leggi_autostart = platform::leggi_avvio_automatico;
    servizi.imposta_autostart = platform::imposta_avvio_automatico;
    servizi.installa_aggiornamento = [](const gui::SetupPronto& setup) {
      aggiornamenti::installa(setup.percorso, setup.sha256);
    };
    servizi.registra_errore = [log = p.log_errori](const std::string& contesto,
                                                   const std::exception& errore) {
      errori::registra(log, errori::SERVIZIO, contesto, errore);
    };
    servizi.aggiorna_catalogo = [c = config.get()] {
      const std::string lingua = traduzioni::lingua_corrente();
      return opzioni::scaduta(*c, lingua) && opzioni::aggiorna(*c, lingua);
    };

    servizi.microfoni = [](bool rileggi) {
      // A refresh starts the sound system again, so a microphone plugged in since is listed; it
      // runs on a page's worker. Without it the list is read on the interface thread too (the
      // bar's menu), which must not wait on a sound server that does not answer.
      if (rileggi) {
        platform::aggiorna_portaudio(std::chrono::seconds(2));
        return audio::elenco_microfoni();
      }
      return audio::elenco_microfoni(std::chrono::milliseconds(100));
    };
    servizi.guida_scorciatoia = [](std::string_view combo) {
      return platform::guida_di_questa_sessione(combo);
    };
    servizi.elenca_modelli = [](const std::string& provider, const std::string& chiave) {
      return modelli::chiedi_elenco(provider, chiave);
    };
    if (const auto cache = platform::cartella_cache_utente(); !cache.empty())
      servizi.file_elenchi_modelli = cache / "Vocara" / "modelli.json";
    servizi.chiedi_avviso = [c = config.get()](const std::string& lingua) {
      return avviso::chiedi(*c, lingua, VERSIONE);
    };

    servizi.controlla_aggiornamenti = [](aggiornamenti::QuandoPronto pronto,
                                         aggiornamenti::QuandoEsito esito) {
      aggiornamenti::controlla_manuale(VERSIONE, std::move(pronto), std::move(esito));
    };

    gui::esegui_interfaccia(argc, argv, *config, *app, std::move(servizi), [&](gui::Finestra& f) {
      // A Ctrl+C or a SIGTERM ends the program as the tray's Quit does, from before the listener
      // starts.
      platform::alla_richiesta_di_chiusura([&f] { f.metti_azione(gui::Azione::parola("esci")); });
      for (const auto& riga : messo_in_ordine) f.log(riga);
      f.log(app->descrizione_stato());
      f.log("Pronto. Tieni premuto " + in_maiuscolo(config->testo("hotkey_dettatura")) +
            ", parla, molla i tasti.");

      platform::OpzioniSorveglianza opzioni;
      opzioni.log = [&f](const std::string& riga) { f.log(riga); };
      opzioni.tastiere_dirette = [c = config.get()] { return c->flag("tastiere_dirette", false); };
      opzioni.descrizione_scorciatoia = traduzioni::t("scorc_descrizione");
      opzioni.scorciatoia_non_legata = [&f] {
        f.metti_azione(gui::Azione::parola("scorciatoia_non_legata"));
      };
      // While Settings records a new combination the watcher hears none: the keys pressed to
      // record it must not start a dictation.
      auto* combo = new platform::SorvegliaCombo(
          [c = config.get(), &f] {
            return f.hotkey_in_pausa() ? std::string() : c->testo("hotkey_dettatura");
          },
          [app] { app->inizio_pressione(); }, [app] { app->fine_pressione(); }, std::move(opzioni));
      combo->avvia();
      // PortAudio's first initialisation probes every sound system: done in the background as soon
      // as the tray icon is up, the first press records at once; a press that comes earlier waits
      // for it as it would have anyway.
      f.dopo_l_avvio([app] { app->prepara_microfono(); });
      aggiornamenti::controlla_e_scarica(
          VERSIONE, [&f](const std::string& versione, const std::filesystem::path& percorso,
                         const std::string& sha256) {
            f.aggiornamento_pronto({versione, percorso, sha256});
          });
    });
#else
    std::printf(
        "Vocara %s\nData folder: %s\nConfiguration loaded; hotkey %s.\n"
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
