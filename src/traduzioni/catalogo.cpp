#include "traduzioni/catalogo.h"

#include <nlohmann/json.hpp>

#include "core/utf8.h"

namespace vocara::traduzioni {

namespace {

const std::vector<std::string> NESSUNA_CHIAVE;

}  // namespace

Catalogo::Catalogo(const std::vector<File>& file) {
  for (const auto& f : file) {
    Tabella& tabella = tabelle_[std::string(f.lingua)];
    const auto radice = nlohmann::ordered_json::parse(utf8::senza_bom(f.json), nullptr, false);
    if (!radice.is_object()) continue;
    for (const auto& [chiave, valore] : radice.items()) {
      if (!valore.is_string()) continue;
      auto [posto, nuova] = tabella.testi.insert_or_assign(chiave, valore.get<std::string>());
      if (nuova) tabella.ordine.push_back(posto->first);
    }
  }
}

const Catalogo::Tabella* Catalogo::tabella(std::string_view lingua) const {
  const auto trovata = tabelle_.find(lingua);
  return trovata == tabelle_.end() ? nullptr : &trovata->second;
}

std::optional<std::string_view> Catalogo::cerca(std::string_view lingua,
                                                std::string_view chiave) const {
  const Tabella* t = tabella(lingua);
  if (!t) return std::nullopt;
  const auto trovato = t->testi.find(chiave);
  if (trovato == t->testi.end()) return std::nullopt;
  return trovato->second;
}

std::string Catalogo::testo(std::string_view lingua, std::string_view chiave) const {
  if (auto proprio = cerca(lingua, chiave)) return std::string(*proprio);
  if (auto italiano = cerca(LINGUA_RIFERIMENTO, chiave)) return std::string(*italiano);
  return std::string(chiave);
}

bool Catalogo::ha_chiave(std::string_view chiave) const {
  return cerca(LINGUA_RIFERIMENTO, chiave).has_value();
}

const std::vector<std::string>& Catalogo::chiavi(std::string_view lingua) const {
  const Tabella* t = tabella(lingua);
  return t ? t->ordine : NESSUNA_CHIAVE;
}

}  // namespace vocara::traduzioni
