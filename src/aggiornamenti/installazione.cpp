#include "aggiornamenti/installazione.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "aggiornamenti/impronta.h"
#include "core/portabile.h"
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

namespace {

namespace fs = std::filesystem;

// UTF-8, which the process functions take: string() would be the ANSI code page on Windows, which
// cannot hold every user name of the folder's path.
std::string utf8(const fs::path& percorso) {
  const std::u8string p8 = percorso.u8string();
  return std::string(p8.begin(), p8.end());
}

// Starts `da_avviare`; the failure texts name `scaricato`, the file the user can install by hand.
void avvia_installer(const fs::path& da_avviare, const fs::path& scaricato,
                     const Sistema& sistema) {
  const std::string p = utf8(da_avviare);
  const std::string mostrato = utf8(scaricato);
  if (sistema.windows) {
    sistema.avvia(p, {"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART"});
  } else if (p.ends_with(".AppImage")) {
    if (sistema.appimage.empty()) {
      throw std::runtime_error(
          "Impossibile determinare il percorso dell'AppImage in esecuzione. Il nuovo file e' gia' "
          "pronto qui: " +
          mostrato);
    }
    avvia_script(sistema, R"(sleep 1 && cp "$1" "$2" && chmod +x "$2" && "$2" &)",
                 {p, sistema.appimage});
  } else if (p.ends_with(".deb")) {
    if (!sistema.esiste("pkexec")) {
      throw std::runtime_error(
          "pkexec non trovato. Per installare l'aggiornamento esegui da terminale: sudo apt "
          "install " +
          mostrato);
    }
    avvia_script(sistema,
                 R"(pkexec apt-get install -y --allow-downgrades "$1" && exec /usr/bin/vocara)",
                 {p});
  } else {
    throw std::runtime_error("Tipo di pacchetto Linux sconosciuto: " + mostrato +
                             ". Prova a installarlo manualmente.");
  }
  sistema.termina();
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

void installa(const fs::path& percorso, const Sistema& sistema) {
  avvia_installer(percorso, percorso, sistema);
}

void installa(const fs::path& percorso, std::string_view sha256_atteso, const Sistema& sistema) {
  // The installer runs from a copy written while its digest was computed, in the same private
  // folder: the bytes that run are the bytes that were checked, whatever happens to the downloaded
  // file's name meanwhile. The package manager reads its path after a password prompt that may
  // wait for minutes, so that path must lead to a file nobody else can reach.
  const fs::path cartella = percorso.parent_path();
  if (!portabile::stringi_cartella(cartella)) {
    throw std::runtime_error("l'installer non e' in una cartella privata: " + utf8(percorso));
  }
  const fs::path copia = cartella / ("installa-" + percorso.filename().string());
  std::error_code ec;
  fs::remove(copia, ec);
  std::string impronta;
  {
    // Both closed before anything is removed or started: Windows removes no file that is open.
    const File origine(portabile::apri_file_proprio(percorso), &std::fclose);
    if (!origine) throw std::runtime_error("impossibile leggere " + utf8(percorso));
    const File scritta(portabile::crea_file_esclusivo(copia), &std::fclose);
    if (!scritta) throw std::runtime_error("impossibile scrivere " + utf8(copia));
    try {
      impronta = sha256_aperto(origine.get(), scritta.get());
      if (std::fflush(scritta.get()) != 0) throw std::runtime_error("impossibile scrivere");
    } catch (...) {
      fs::remove(copia, ec);
      throw;
    }
  }
  if (!stessa_impronta(impronta, sha256_atteso)) {
    fs::remove(copia, ec);
    fs::remove(percorso, ec);
    throw std::runtime_error("impronta SHA-256 del setup non corrispondente");
  }
  try {
    avvia_installer(copia, percorso, sistema);
  } catch (...) {
    fs::remove(copia, ec);
    throw;
  }
}

void installa(const std::filesystem::path& percorso_setup, std::string_view sha256_atteso) {
  installa(percorso_setup, sha256_atteso, sistema_reale());
}

}  // namespace vocara::aggiornamenti
