#include "dettatura/percorsi.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "core/portabile.h"
#include "platform/sistema.h"

namespace vocara::percorsi {

namespace fs = std::filesystem;

fs::path cartella_app() {
  const fs::path exe = platform::percorso_eseguibile();
  if (exe.empty()) return fs::current_path();
  return exe.parent_path();
}

namespace {

bool crea_privata(const fs::path& cartella) {
  std::error_code ec;
  if (fs::is_directory(cartella, ec)) return true;
  fs::create_directories(cartella.parent_path(), ec);
  // Created owner-only from the first moment: config.json will hold keys and the account token.
  return portabile::crea_cartella_privata(cartella);
}

}  // namespace

fs::path cartella_dati(const fs::path& app) {
  const fs::path base = platform::cartella_dati_utente();
  if (base.empty()) return app;
  const fs::path dati = base / "Vocara";
  return crea_privata(dati) ? dati : app;
}

void migra_dati_vecchi(const fs::path& app, const fs::path& dati) {
  std::error_code ec;
  if (fs::equivalent(app, dati, ec) || app == dati) return;
  for (const char* nome : {"config.json", "storia.json"}) {
    const fs::path vecchio = app / nome;
    const fs::path nuovo = dati / nome;
    if (!fs::is_regular_file(vecchio, ec) || fs::exists(nuovo, ec)) continue;
    if (!fs::copy_file(vecchio, nuovo, fs::copy_options::skip_existing, ec) || ec) continue;
    const auto quando = fs::last_write_time(vecchio, ec);
    if (!ec) fs::last_write_time(nuovo, quando, ec);
    portabile::rendi_privato(nuovo);
  }
}

Percorsi inizializza() {
  Percorsi p;
  p.cartella_app = cartella_app();
  p.cartella_dati = cartella_dati(p.cartella_app);
  migra_dati_vecchi(p.cartella_app, p.cartella_dati);
  p.config = p.cartella_dati / "config.json";
  p.storia = p.cartella_dati / "storia.json";
  p.log_errori = p.cartella_dati / "errori.log";
  return p;
}

std::string lingua_da_locale(const std::string& nome) {
  static constexpr std::array<std::string_view, 6> RILEVABILI{"it", "en", "de", "fr", "es", "pt"};
  if (nome.size() < 2) return "en";
  std::string codice = nome.substr(0, 2);
  for (char& c : codice) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (std::string_view l : RILEVABILI) {
    if (codice == l) return codice;
  }
  return "en";
}

std::string lingua_rilevata() {
  try {
    return lingua_da_locale(platform::nome_locale_sistema());
  } catch (...) {
    return "en";
  }
}

}  // namespace vocara::percorsi
