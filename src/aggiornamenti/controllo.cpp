#include "aggiornamenti/controllo.h"

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "aggiornamenti/impronta.h"
#include "core/http.h"
#include "core/indirizzi.h"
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

bool gia_pronto(const fs::path& file, const std::string& atteso) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  try {
    return stessa_impronta(sha256_file(file), atteso);
  } catch (...) {
    return false;
  }
}

void scarica(const Artefatto& a, const fs::path& finale) {
  const fs::path parziale = fs::path(finale.string() + ".part");
  http::Richiesta q;
  q.url = a.url;
  q.tempi = TIMEOUT_DOWNLOAD_S;
  q.destinazione = parziale;
  // Installers are often served through a content network that redirects.
  q.segui_reindirizzamenti = true;
  http::esegui(q);
  if (!stessa_impronta(sha256_file(parziale), a.sha256)) {
    std::error_code ec;
    fs::remove(parziale, ec);
    throw std::runtime_error("impronta SHA-256 del setup non corrispondente");
  }
  fs::rename(parziale, finale);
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
  std::error_code ec;
  a.cartella = fs::temp_directory_path(ec);
  if (ec) a.cartella = "/tmp";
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
  if (!artefatto) return Esito::nessuno;
  const fs::path finale = ambiente.cartella / artefatto->nome_file;

  {
    std::scoped_lock l(blocco_download);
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
