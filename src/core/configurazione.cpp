#include "core/configurazione.h"

#include <stdexcept>

#include "core/file_atomico.h"

namespace vocara::config {

std::string campo_testo(const Json& record, std::string_view chiave) {
  if (!record.is_object()) return {};
  const auto trovato = record.find(chiave);
  return trovato != record.end() && trovato->is_string() ? trovato->get<std::string>()
                                                         : std::string();
}

namespace fs = std::filesystem;

namespace {

Json::json_pointer puntatore(std::string_view p) {
  try {
    return Json::json_pointer(std::string(p));
  } catch (const Json::exception&) {
    throw std::invalid_argument("not a JSON pointer: " + std::string(p));
  }
}

}  // namespace

Configurazione::Configurazione(fs::path percorso, Json dati)
    : percorso_(std::move(percorso)), dati_(std::move(dati)) {}

Json Configurazione::valore(std::string_view chiave) const {
  std::scoped_lock l(blocco_);
  const auto it = dati_.find(std::string(chiave));
  return it == dati_.end() ? Json() : *it;
}

Json Configurazione::valore_in(std::string_view p) const {
  const auto ptr = puntatore(p);
  std::scoped_lock l(blocco_);
  return dati_.contains(ptr) ? dati_.at(ptr) : Json();
}

Json Configurazione::record(std::string_view tabella, std::string_view nome) const {
  std::scoped_lock l(blocco_);
  const auto t = dati_.find(std::string(tabella));
  if (t == dati_.end() || !t->is_object()) return Json();
  const auto r = t->find(std::string(nome));
  return r == t->end() ? Json() : *r;
}

std::string Configurazione::testo(std::string_view chiave, std::string_view predefinito) const {
  const Json v = valore(chiave);
  return v.is_string() ? v.get<std::string>() : std::string(predefinito);
}

std::string Configurazione::testo_in(std::string_view p, std::string_view predefinito) const {
  const Json v = valore_in(p);
  return v.is_string() ? v.get<std::string>() : std::string(predefinito);
}

bool Configurazione::flag(std::string_view chiave, bool predefinito) const {
  const Json v = valore(chiave);
  return v.is_boolean() ? v.get<bool>() : predefinito;
}

std::vector<std::string> Configurazione::lista_testi(std::string_view chiave) const {
  std::vector<std::string> uscita;
  const Json v = valore(chiave);
  if (!v.is_array()) return uscita;
  for (const Json& x : v) {
    if (x.is_string()) uscita.push_back(x.get<std::string>());
  }
  return uscita;
}

void Configurazione::imposta(std::string_view chiave, Json valore) {
  std::scoped_lock l(blocco_);
  dati_[std::string(chiave)] = std::move(valore);
}

void Configurazione::imposta_in(std::string_view p, Json valore) {
  const auto ptr = puntatore(p);
  std::scoped_lock l(blocco_);
  dati_[ptr] = std::move(valore);
}

Json Configurazione::copia() const {
  std::scoped_lock l(blocco_);
  return dati_;
}

void Configurazione::salva() const {
  std::scoped_lock l(blocco_);
  const std::string testo = dati_.dump(2, ' ', false, Json::error_handler_t::replace);
  file::scrivi_atomico(percorso_, testo, file::PERMESSI_PRIVATI);
}

}  // namespace vocara::config
