#include "dettatura/storia.h"

#include <ctime>

#include "core/file_atomico.h"
#include "core/portabile.h"
#include "core/utf8.h"

namespace vocara::storia {

using Json = nlohmann::ordered_json;

namespace {

// Field name and member, in the order of the file.
struct Campo {
  const char* nome;
  std::string Voce::*membro;
};
constexpr Campo CAMPI[] = {
    {"ora", &Voce::ora},           {"data", &Voce::data},
    {"testo", &Voce::testo},       {"grezzo", &Voce::grezzo},
    {"lingua", &Voce::lingua},     {"elaborazione", &Voce::elaborazione},
    {"stile", &Voce::stile},       {"scrivi_in", &Voce::scrivi_in},
    {"stt", &Voce::stt},           {"llm", &Voce::llm},
    {"durata_s", &Voce::durata_s}, {"istruzione", &Voce::istruzione},
    {"sorgente", &Voce::sorgente},
};

std::string formato(const std::tm& tm, const char* fmt) {
  char buf[64];
  return std::string(buf, std::strftime(buf, sizeof buf, fmt, &tm));
}

}  // namespace

Json a_json(const Voce& v) {
  Json j = Json::object();
  for (const Campo& c : CAMPI) j[c.nome] = v.*c.membro;
  return j;
}

Voce da_json(const Json& j) {
  Voce v;
  if (!j.is_object()) return v;
  for (const Campo& c : CAMPI) {
    const auto it = j.find(c.nome);
    if (it != j.end() && it->is_string()) v.*c.membro = it->get<std::string>();
  }
  return v;
}

Storia::Storia(std::filesystem::path percorso, Orologio orologio)
    : percorso_(std::move(percorso)), orologio_(std::move(orologio)) {
  carica();
}

void Storia::carica() {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(percorso_, ec))) return;
  const auto testo = file::leggi_testo(percorso_);
  Json dati = testo ? Json::parse(*testo, nullptr, false) : Json();
  bool intatto = dati.is_array();
  // One broken byte must not cost every entry: read it with the byte replaced, and keep the file
  // as it was beside the new one.
  if (testo && !intatto && !utf8::valido(*testo))
    dati = Json::parse(utf8::ripara(*testo), nullptr, false);
  if (dati.is_array()) {
    for (const Json& j : dati) voci_.push_back(da_json(j));
    if (voci_.size() > MAX_STORIA) voci_.erase(voci_.begin(), voci_.end() - MAX_STORIA);
  }
  if (!intatto) metti_da_parte(voci_.size());
}

void Storia::metti_da_parte(std::size_t recuperate) {
  accantonato_ = FileAccantonato{.originale = percorso_, .recuperate = recuperate};
  const std::tm tm = portabile::ora_locale(orologio_());
  const std::string base =
      percorso_.stem().string() + "-illeggibile-" + formato(tm, "%Y%m%d-%H%M%S");
  std::error_code ec;
  for (int n = 1; n <= 100; ++n) {
    const std::string nome = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".json";
    const auto destinazione = percorso_.parent_path() / nome;
    if (std::filesystem::exists(std::filesystem::symlink_status(destinazione, ec))) continue;
    std::filesystem::rename(percorso_, destinazione, ec);
    if (!ec) accantonato_->accantonato = destinazione;
    break;
  }
  scrivibile_ = !accantonato_->accantonato.empty();
}

void Storia::aggiungi(const NuovaVoce& n) {
  const std::time_t adesso = orologio_();
  const std::tm tm = portabile::ora_locale(adesso);
  Voce v{formato(tm, "%H:%M"),
         formato(tm, "%d/%m/%Y \xC2\xB7 %H:%M"),
         n.testo,
         n.grezzo,
         n.lingua,
         n.elaborazione,
         n.stile,
         n.scrivi_in,
         n.stt,
         n.llm,
         n.durata_s,
         n.istruzione,
         n.sorgente};
  std::scoped_lock l(blocco_);
  voci_.push_back(std::move(v));
  if (voci_.size() > MAX_STORIA) voci_.erase(voci_.begin(), voci_.end() - MAX_STORIA);
  scrivi();
}

void Storia::svuota() {
  std::scoped_lock l(blocco_);
  voci_.clear();
  scrivi();
}

std::vector<Voce> Storia::copia() const {
  std::scoped_lock l(blocco_);
  return voci_;
}

void Storia::scrivi() const {
  if (!scrivibile_) return;
  Json lista = Json::array();
  for (const Voce& v : voci_) lista.push_back(a_json(v));
  try {
    file::scrivi_atomico(percorso_, lista.dump(1, ' ', false, Json::error_handler_t::replace));
  } catch (...) {
    // Folder gone or disk full: the history stays in memory and goes out with the next entry.
  }
}

}  // namespace vocara::storia
