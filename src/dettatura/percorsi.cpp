#include "dettatura/percorsi.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/file_atomico.h"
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

// Empty when the folder stands; else why it does not.
std::string crea_privata(const fs::path& cartella) {
  std::error_code ec;
  if (fs::is_directory(cartella, ec)) return {};
  fs::create_directories(cartella.parent_path(), ec);
  // Created owner-only from the first moment: config.json will hold keys and the account token.
  if (portabile::crea_cartella_privata(cartella)) return {};
  if (ec) return ec.message();
  return fs::exists(cartella, ec) ? "something else of that name is in the way"
                                  : "it could not be created";
}

}  // namespace

fs::path cartella_dati() {
  const fs::path base = platform::cartella_dati_utente();
  if (base.empty()) {
    throw ErroreCartellaDati(
        "Vocara cannot find your data folder: the system names no configuration folder (HOME and "
        "XDG_CONFIG_HOME, or APPDATA, are not set). Set it, then start Vocara again.");
  }
  const fs::path dati = base / "Vocara";
  if (const std::string perche = crea_privata(dati); !perche.empty()) {
    throw ErroreCartellaDati("The data folder " + dati.string() + " cannot be created: " + perche +
                             ". Vocara keeps your settings and history there: make room for "
                             "it, then start Vocara again.");
  }
  return dati;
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
  p.cartella_dati = cartella_dati();
  migra_dati_vecchi(p.cartella_app, p.cartella_dati);
  p.config = p.cartella_dati / "config.json";
  p.storia = p.cartella_dati / "storia.json";
  p.log_errori = p.cartella_dati / "errori.log";
  p.dettati = p.cartella_dati / NOME_CARTELLA_DETTATI;
  if (const std::string perche = crea_privata(p.dettati); !perche.empty()) {
    throw ErroreCartellaDati("The folder " + p.dettati.string() + " cannot be created: " + perche +
                             ". Vocara keeps your recordings there until they are sent.");
  }
  return p;
}

namespace {

// Whether anyone but the owner may read, write or enter it (Windows has its own inheritance).
bool aperto_ad_altri(const fs::path& p) {
  if (platform::WINDOWS) return false;
  std::error_code ec;
  const auto stato = fs::symlink_status(p, ec);
  return !ec && fs::exists(stato) && !fs::is_symlink(stato) &&
         (stato.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none;
}

}  // namespace

std::vector<std::string> metti_in_ordine(const Percorsi& p) {
  std::vector<std::string> fatto;
  const auto ristretto = [&](const fs::path& quale) {
    fatto.push_back("[AVVIO] Permessi di " + quale.string() + " ristretti al solo utente.");
  };
  for (const fs::path& cartella : {p.cartella_dati, p.dettati}) {
    const bool aperta = aperto_ad_altri(cartella);
    if (portabile::stringi_cartella(cartella) && aperta) ristretto(cartella);
  }
  for (const fs::path& file : {p.config, p.storia, p.log_errori}) {
    const bool aperto = aperto_ad_altri(file);
    portabile::rendi_privato(file);
    if (aperto && !aperto_ad_altri(file)) ristretto(file);
  }
  // Only the copies of the files the program writes there: the data folder may be shared with
  // what the user keeps in it.
  const auto dei_dati = [&](std::string_view nome) {
    return nome == p.config.filename().string() || nome == p.storia.filename().string() ||
           nome == p.log_errori.filename().string();
  };
  const auto delle_prese = [](std::string_view nome) {
    return nome.starts_with("dettat") && nome.ends_with(".wav");
  };
  for (const auto& [cartella, nostro] :
       {std::pair<fs::path, std::function<bool(std::string_view)>>{p.cartella_dati, dei_dati},
        {p.dettati, delle_prese}}) {
    for (const fs::path& copia : file::rimuovi_copie_temporanee(cartella, nostro)) {
      fatto.push_back("[AVVIO] Copia temporanea rimasta da un salvataggio interrotto rimossa: " +
                      copia.filename().string());
    }
  }
  return fatto;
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
