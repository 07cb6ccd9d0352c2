#pragma once
// The user's settings: one JSON object in config.json, read once at start-up into one record that
// the whole program shares. Every read, change and save of the record holds the configuration
// lock, so a save always writes one complete, consistent serialisation.

#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vocara::config {

using Json = nlohmann::ordered_json;

// config.json cannot be used: its text names the file and the problem. The file is left untouched.
class ErroreConfig : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// CONFIG_DEFAULT: the keys of a new file, in this order.
const Json& config_default();

class Configurazione {
 public:
  Configurazione(std::filesystem::path percorso, Json dati);
  Configurazione(const Configurazione&) = delete;
  Configurazione& operator=(const Configurazione&) = delete;

  // A copy of one key's value (null when absent).
  Json valore(std::string_view chiave) const;
  // A copy of the value at a JSON pointer such as "/account/token" (null when absent).
  Json valore_in(std::string_view puntatore) const;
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

struct OpzioniCarica {
  // Interface language for a new file (called only when the file does not exist yet).
  std::function<std::string()> lingua_rilevata;
  // The "coding" mode is not offered on Windows.
  bool windows =
#ifdef _WIN32
      true;
#else
      false;
#endif
};

// Reads config.json with its repairs and migrations, writing nothing unless the file is new.
// Throws ErroreConfig when the file is not usable.
std::unique_ptr<Configurazione> carica_config(const std::filesystem::path& percorso,
                                              const OpzioniCarica& opzioni);
void salva_config(const Configurazione& config);

// The record as it would be read from `dati`: the repairs and migrations alone. Throws ErroreConfig.
Json ripara(Json dati, bool windows, const std::filesystem::path& percorso);

}  // namespace vocara::config
