#pragma once
// The configuration record: one JSON object shared by the whole program. Every read, change and
// save holds the configuration lock, so a save always writes one complete, consistent
// serialisation and no two saves overlap. What the record holds, its defaults and its repairs are
// the start-up's business (dettatura/config.h); modules below it receive the record as it is.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vocara::config {

using Json = nlohmann::ordered_json;

// A text field of a record of the configuration (a provider's `api_key`, `modello`); absent, or
// anything but a text, counts as empty.
std::string campo_testo(const Json& record, std::string_view chiave);

class Configurazione {
 public:
  Configurazione(std::filesystem::path percorso, Json dati);
  Configurazione(const Configurazione&) = delete;
  Configurazione& operator=(const Configurazione&) = delete;

  // A copy of one key's value (null when absent).
  Json valore(std::string_view chiave) const;
  // A copy of the value at a JSON pointer such as "/account/token" (null when absent).
  Json valore_in(std::string_view puntatore) const;
  // The record named `nome` in the table `tabella` ("stt", "llm"), looked up by name, since a
  // provider's name may hold any character, "/" and "~" included; null when absent.
  Json record(std::string_view tabella, std::string_view nome) const;
  // A text key, or `predefinito` when it is absent or not a text.
  std::string testo(std::string_view chiave, std::string_view predefinito = "") const;
  std::string testo_in(std::string_view puntatore, std::string_view predefinito = "") const;
  bool flag(std::string_view chiave, bool predefinito) const;
  // `vocabolario` as texts; items that are not texts are left out.
  std::vector<std::string> lista_testi(std::string_view chiave) const;

  // Replaces one key in memory (saved by the next save).
  void imposta(std::string_view chiave, Json valore);
  void imposta_in(std::string_view puntatore, Json valore);

  // Runs `f` on the record while holding the configuration lock: for several values of one
  // moment, or for a change of several keys followed by `salva()`.
  template <class F>
  decltype(auto) con_blocco(F&& f) {
    std::scoped_lock l(blocco_);
    return std::forward<F>(f)(dati_);
  }
  template <class F>
  decltype(auto) con_blocco(F&& f) const {
    std::scoped_lock l(blocco_);
    return std::forward<F>(f)(std::as_const(dati_));
  }

  Json copia() const;
  // Writes the whole record (two-space indentation, non-ASCII as itself, no final line end),
  // replacing the file atomically, owner-only. Throws on failure; the record stays in memory.
  void salva() const;

  const std::filesystem::path& percorso() const { return percorso_; }

 private:
  std::filesystem::path percorso_;
  mutable std::recursive_mutex blocco_;
  Json dati_;
};

}  // namespace vocara::config
