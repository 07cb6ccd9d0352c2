// The updater's Windows path, for the Wine checks (scripts/e2e/wine.sh): one manual update check
// against the site named by VOCARA_URL_SITO (a local server holding a setup and its manifest),
// then `installa` with the installer it downloaded and verified, which starts the setup with the
// silent switches and ends this program at once.
//
//   aggiorna_e_installa.exe VERSIONE_LOCALE
//
// Prints "pronto <version> <path>" before installing; ends with 2 when the check delivered nothing
// ("ultima" or "errore"), 3 when no answer came within the time limit, 4 when the setup could not
// be started.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>

#include "aggiornamenti/controllo.h"
#include "aggiornamenti/installazione.h"

int main(int argc, char** argv) {
  using namespace vocara;
  if (argc != 2) {
    std::fprintf(stderr, "usage: aggiorna_e_installa VERSIONE_LOCALE\n");
    return 2;
  }
  std::mutex blocco;
  std::condition_variable segnale;
  bool finito = false;
  std::string versione, esito, impronta;
  std::filesystem::path percorso;
  aggiornamenti::controlla_manuale(
      argv[1],
      [&](const std::string& v, const std::filesystem::path& p, const std::string& sha256) {
        std::scoped_lock l(blocco);
        versione = v;
        percorso = p;
        impronta = sha256;
        finito = true;
        segnale.notify_all();
      },
      [&](const std::string& e, const std::string& motivo) {
        std::scoped_lock l(blocco);
        esito = motivo.empty() ? e : e + " (" + motivo + ")";
        finito = true;
        segnale.notify_all();
      });
  std::unique_lock l(blocco);
  if (!segnale.wait_for(l, std::chrono::seconds(120), [&] { return finito; })) {
    std::printf("nessuna risposta\n");
    return 3;
  }
  if (percorso.empty()) {
    std::printf("nessun aggiornamento: %s\n", esito.c_str());
    return 2;
  }
  std::printf("pronto %s %s\n", versione.c_str(),
              reinterpret_cast<const char*>(percorso.u8string().c_str()));
  std::fflush(stdout);
  try {
    // Ends the process when the setup has started.
    aggiornamenti::installa(percorso, impronta);
  } catch (const std::exception& e) {
    std::printf("installazione non avviata: %s\n", e.what());
  }
  return 4;
}
