#include "account/avviso.h"

namespace vocara::avviso {

namespace {

// `id` as a whole number: absent, empty or not a number count as 0.
long long numero(const Json& j) {
  if (j.is_number_integer() || j.is_number_unsigned()) return j.get<long long>();
  if (j.is_number_float()) return static_cast<long long>(j.get<double>());
  if (j.is_string()) {
    try {
      return std::stoll(j.get<std::string>());
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

bool ha_testo(const Json& avviso, const char* chiave) {
  const auto it = avviso.find(chiave);
  return it != avviso.end() && it->is_string() && !it->get<std::string>().empty();
}

}  // namespace

std::optional<Json> da_mostrare(const Json& risposta, const Json& avviso_visto) {
  if (!risposta.is_object()) return std::nullopt;
  const auto it = risposta.find("avviso");
  if (it == risposta.end() || !it->is_object()) return std::nullopt;
  const Json& avviso = *it;
  const long long id = numero(avviso.value("id", Json()));
  if (id == 0) return std::nullopt;
  if (!avviso_visto.is_null() && numero(avviso_visto) == id) return std::nullopt;
  if (!ha_testo(avviso, "titolo") && !ha_testo(avviso, "testo")) return std::nullopt;
  return avviso;
}

std::optional<Json> chiedi(const config::Configurazione& config, const std::string& lingua,
                           const std::string& versione) {
  try {
    const Json risposta = account::get_json(
        "/v1/config", "",
        {{"lingua", lingua}, {"piattaforma", PIATTAFORMA}, {"versione", versione}});
    return da_mostrare(risposta, config.valore("avviso_visto"));
  } catch (...) {
    return std::nullopt;
  }
}

void segna_letto(config::Configurazione& config, const Json& avviso) {
  config.imposta("avviso_visto", avviso.is_object() ? numero(avviso.value("id", Json())) : 0);
}

}  // namespace vocara::avviso
