#include "aggiornamenti/installazione.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "aggiornamenti/impronta.h"
#include "platform/processi.h"
#include "platform/sistema.h"

namespace vocara::aggiornamenti {

Sistema sistema_reale() {
  Sistema s;
  s.avvia = [](const std::string& programma, const std::vector<std::string>& argomenti) {
    platform::avvia_distaccato(programma, argomenti);
  };
  s.esiste = [](const std::string& programma) {
    return platform::trova_programma(programma).has_value();
  };
  s.termina = [] { std::_Exit(0); };
  const char* appimage = std::getenv("APPIMAGE");
  s.appimage = appimage ? appimage : "";
  s.windows = platform::WINDOWS;
  return s;
}

void avvia_script(const Sistema& sistema, const std::string& script,
                  const std::vector<std::string>& argomenti) {
  std::vector<std::string> args{"sh", "-c", script, "_"};
  args.insert(args.end(), argomenti.begin(), argomenti.end());
  if (sistema.esiste("setsid")) {
    sistema.avvia("setsid", args);
  } else {
    sistema.avvia("sh", std::vector<std::string>(args.begin() + 1, args.end()));
  }
}

void installa(const std::filesystem::path& percorso, const Sistema& sistema) {
  // UTF-8, which the process functions take: string() would be the ANSI code page on Windows,
  // which cannot hold every user name of the temporary folder's path.
  const std::u8string p8 = percorso.u8string();
  const std::string p(p8.begin(), p8.end());
  if (sistema.windows) {
    sistema.avvia(p, {"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART"});
  } else if (p.ends_with(".AppImage")) {
    if (sistema.appimage.empty()) {
      throw std::runtime_error(
          "Impossibile determinare il percorso dell'AppImage in esecuzione. Il nuovo file e' gia' "
          "pronto qui: " +
          p);
    }
    avvia_script(sistema, R"(sleep 1 && cp "$1" "$2" && chmod +x "$2" && "$2" &)",
                 {p, sistema.appimage});
  } else if (p.ends_with(".deb")) {
    if (!sistema.esiste("pkexec")) {
      throw std::runtime_error(
          "pkexec non trovato. Per installare l'aggiornamento esegui da terminale: sudo apt "
          "install " +
          p);
    }
    avvia_script(sistema,
                 R"(pkexec apt-get install -y --allow-downgrades "$1" && exec /usr/bin/vocara)",
                 {p});
  } else {
    throw std::runtime_error("Tipo di pacchetto Linux sconosciuto: " + p +
                             ". Prova a installarlo manualmente.");
  }
  sistema.termina();
}

void installa(const std::filesystem::path& percorso, std::string_view sha256_atteso,
              const Sistema& sistema) {
  if (!stessa_impronta(sha256_file(percorso), sha256_atteso)) {
    std::error_code ec;
    std::filesystem::remove(percorso, ec);
    throw std::runtime_error("impronta SHA-256 del setup non corrispondente");
  }
  installa(percorso, sistema);
}

void installa(const std::filesystem::path& percorso_setup, std::string_view sha256_atteso) {
  installa(percorso_setup, sha256_atteso, sistema_reale());
}

}  // namespace vocara::aggiornamenti
