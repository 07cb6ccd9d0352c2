#include "dettatura/storia.h"

#include <ctime>

#include "core/file_atomico.h"
#include "core/portabile.h"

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
  const auto testo = file::leggi_testo(percorso_);
  if (!testo) return;
  const Json dati = Json::parse(*testo, nullptr, false);
  if (!dati.is_array()) return;
  for (const Json& j : dati) voci_.push_back(da_json(j));
  if (voci_.size() > MAX_STORIA) voci_.erase(voci_.begin(), voci_.end() - MAX_STORIA);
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
  Json lista = Json::array();
  for (const Voce& v : voci_) lista.push_back(a_json(v));
  try {
    file::scrivi_atomico(percorso_, lista.dump(1, ' ', false, Json::error_handler_t::replace));
  } catch (...) {
    // Folder gone or disk full: the history stays in memory and goes out with the next entry.
  }
}

}  // namespace vocara::storia
