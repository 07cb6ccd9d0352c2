#include "aggiornamenti/controllo.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "aggiornamenti/impronta.h"
#include "core/http.h"
#include "core/indirizzi.h"
#include "core/portabile.h"
#include "platform/consumo.h"
#include "platform/sistema.h"

namespace vocara::aggiornamenti {

namespace fs = std::filesystem;

namespace {

constexpr http::Tempi TIMEOUT_CONTROLLO_S{5.0, 10.0};
constexpr http::Tempi TIMEOUT_DOWNLOAD_S{5.0, 600.0};

// One download at a time in the whole process: a manual check that overlaps an automatic one
// waits for it and then finds the installer ready, so no two threads ever write one ".part" file.
std::mutex blocco_download;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Installers live in a folder of this user's alone: in the shared temporary folder anyone could
// leave a file or a link at the name the updater will use, or change the file between its check
// and its installation. The folder is created owner-only; one that is a link, belongs to someone
// else or cannot be made owner-only is refused, and with it the update.
void prepara_cartella(const fs::path& cartella) {
  if (cartella.empty()) throw std::runtime_error("nessuna cartella per gli aggiornamenti");
  std::error_code ec;
  fs::create_directories(cartella.parent_path(), ec);
  if (!portabile::crea_cartella_privata(cartella) || !portabile::stringi_cartella(cartella)) {
    throw std::runtime_error("la cartella degli aggiornamenti non e' privata: " +
                             cartella.string());
  }
}

// Only a file this user made and nobody else can write counts as an installer already downloaded;
// its digest is taken from the file that passed that check.
bool gia_pronto(const fs::path& file, const std::string& atteso) {
  const File f(portabile::apri_file_proprio(file), &std::fclose);
  if (!f) return false;
  try {
    return stessa_impronta(sha256_aperto(f.get()), atteso);
  } catch (...) {
    return false;
  }
}

// Installers of earlier versions and copies made for an installation that has since run: the
// folder keeps only the installer just verified.
void togli_altri(const fs::path& cartella, const fs::path& tenuto) {
  std::error_code ec;
  for (const auto& voce : fs::directory_iterator(cartella, ec)) {
    if (voce.path().filename() != tenuto.filename()) fs::remove(voce.path(), ec);
  }
}

void scarica(const Artefatto& a, const fs::path& finale) {
  // Appended to the path itself: a trip through a narrow string changes a name outside ASCII on
  // Windows, and the download folder is under the user's name.
  fs::path parziale = finale;
  parziale += ".part";
  // What an interrupted download of ours left; the download itself creates its file anew.
  std::error_code ec;
  fs::remove(parziale, ec);
  http::Richiesta q;
  q.url = a.url;
  q.tempi = TIMEOUT_DOWNLOAD_S;
  q.destinazione = parziale;
  // Installers are often served through a content network that redirects.
  q.segui_reindirizzamenti = true;
  http::esegui(q);
  bool verificato = false;
  {
    // Closed before the rename: Windows renames no file that is open.
    const File f(portabile::apri_file_proprio(parziale), &std::fclose);
    verificato = f && stessa_impronta(sha256_aperto(f.get()), a.sha256);
  }
  if (!verificato) {
    fs::remove(parziale, ec);
    throw std::runtime_error("impronta SHA-256 del setup non corrispondente");
  }
  portabile::sostituisci(parziale, finale);
  togli_altri(finale.parent_path(), finale);
}

Formato formato_di_questa_copia() {
  std::error_code ec;
  const auto eseguibile = fs::weakly_canonical(platform::percorso_eseguibile(), ec);
  return formato_installazione(std::getenv("APPIMAGE"), eseguibile.string());
}

}  // namespace

Ambiente ambiente_reale() {
  Ambiente a;
  a.url_manifest = indirizzi::url_sito() + "/download/latest.json";
  const fs::path cache = platform::cartella_cache_utente();
  if (!cache.empty()) a.cartella = cache / "Vocara" / "aggiornamenti";
  a.windows = platform::WINDOWS;
  if (!a.windows) a.formato = formato_di_questa_copia();
  a.a_consumo = platform::connessione_a_consumo;
  return a;
}

Esito controlla(const std::string& versione_locale, const QuandoPronto& quando_pronto,
                bool anche_a_consumo, const Ambiente& ambiente) {
  http::Richiesta q;
  q.url = ambiente.url_manifest;
  q.tempi = TIMEOUT_CONTROLLO_S;
  q.segui_reindirizzamenti = true;
  q.max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE;
  const nlohmann::json manifest = nlohmann::json::parse(http::esegui(q).corpo);

  const auto artefatto =
      scegli_artefatto(manifest, versione_locale, ambiente.windows, ambiente.formato);
  if (!artefatto) {
    // Nothing newer for this copy: an installer still waiting there is the one this copy was
    // installed from, or older; it goes, with the copy made to install it.
    std::scoped_lock l(blocco_download);
    if (!ambiente.cartella.empty() && portabile::stringi_cartella(ambiente.cartella)) {
      togli_altri(ambiente.cartella, {});
    }
    return Esito::nessuno;
  }
  const fs::path finale = ambiente.cartella / artefatto->nome_file;

  {
    std::scoped_lock l(blocco_download);
    prepara_cartella(ambiente.cartella);
    if (!gia_pronto(finale, artefatto->sha256)) {
      if (!anche_a_consumo && ambiente.a_consumo && ambiente.a_consumo()) return Esito::nessuno;
      scarica(*artefatto, finale);
    }
  }
  if (quando_pronto) quando_pronto(artefatto->versione, finale, artefatto->sha256);
  return Esito::pronto;
}

void controlla_e_scarica(const std::string& versione_locale, QuandoPronto quando_pronto) {
  std::thread([versione_locale, quando_pronto = std::move(quando_pronto)] {
    const Ambiente ambiente = ambiente_reale();
    while (true) {
      try {
        controlla(versione_locale, quando_pronto, false, ambiente);
      } catch (...) {
        // silent: the next check comes in four hours
      }
      std::this_thread::sleep_for(INTERVALLO_CONTROLLO_S);
    }
  }).detach();
}

void controlla_manuale(const std::string& versione_locale, QuandoPronto quando_pronto,
                       QuandoEsito quando_esito, Ambiente ambiente) {
  std::thread([=] {
    try {
      if (controlla(versione_locale, quando_pronto, true, ambiente) == Esito::nessuno &&
          quando_esito) {
        quando_esito("ultima", "");
      }
    } catch (const std::exception& e) {
      if (quando_esito) quando_esito("errore", e.what());
    } catch (...) {
      if (quando_esito) quando_esito("errore", "errore sconosciuto");
    }
  }).detach();
}

void controlla_manuale(const std::string& versione_locale, QuandoPronto quando_pronto,
                       QuandoEsito quando_esito) {
  controlla_manuale(versione_locale, std::move(quando_pronto), std::move(quando_esito),
                    ambiente_reale());
}

}  // namespace vocara::aggiornamenti
