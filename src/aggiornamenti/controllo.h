#pragma once
// Checking for a new version, downloading its installer into a folder of the user's own and
// verifying its SHA-256 digest. Nothing is installed without the user's click (installazione.h).

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "aggiornamenti/versioni.h"

namespace vocara::aggiornamenti {

inline constexpr std::chrono::seconds INTERVALLO_CONTROLLO_S{14400};

// A verified installer is ready: the new version, its path and the digest it was verified
// against, which the installation checks once more before it starts.
using QuandoPronto = std::function<void(
    const std::string& versione, const std::filesystem::path& percorso, const std::string& sha256)>;
// Outcome of a manual check that delivered nothing: "ultima", or "errore" with what went wrong
// (the manifest unreachable, the download failed, its digest not the expected one).
using QuandoEsito = std::function<void(const std::string& esito, const std::string& motivo)>;

// What a check depends on, replaceable in tests.
struct Ambiente {
  std::string url_manifest;  // URL_VERSIONE
  // Where installers are downloaded: owner-only, created so when missing (the user's cache folder,
  // Vocara/aggiornamenti). Anything else refuses the update.
  std::filesystem::path cartella;
  bool windows = false;
  Formato formato = Formato::altro;
  std::function<bool()> a_consumo;  // whether the connection is metered (absent: never)
};
Ambiente ambiente_reale();

enum class Esito { nessuno, pronto };

// One check. Throws on failure (manifest unreachable or not JSON, download failed, digest
// mismatch); returns `pronto` after calling `quando_pronto`.
Esito controlla(const std::string& versione_locale, const QuandoPronto& quando_pronto,
                bool anche_a_consumo, const Ambiente& ambiente);

// The automatic checks: now, then every four hours, forever, on a background thread that never
// keeps the process alive; failures are silent.
void controlla_e_scarica(const std::string& versione_locale, QuandoPronto quando_pronto);

// One check asked for by the user, on a background thread, also on a metered connection.
void controlla_manuale(const std::string& versione_locale, QuandoPronto quando_pronto,
                       QuandoEsito quando_esito);
void controlla_manuale(const std::string& versione_locale, QuandoPronto quando_pronto,
                       QuandoEsito quando_esito, Ambiente ambiente);

}  // namespace vocara::aggiornamenti
