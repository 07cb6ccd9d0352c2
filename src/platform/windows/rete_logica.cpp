#include "platform/windows/rete_logica.h"

namespace vocara::windows::rete {

std::optional<std::uint32_t> connettivita_nlm(const TabellaNlm& t) noexcept {
  bool da_chiudere = false;
  std::optional<std::uint32_t> maschera;
  try {
    const std::int32_t esito = t.inizializza_com();
    da_chiudere = esito == ESITO_S_OK || esito == ESITO_S_FALSE;
    if (const std::uintptr_t gestore = t.crea_gestore()) {
      try {
        maschera = t.connettivita(gestore);
      } catch (...) {
        maschera.reset();
      }
      t.rilascia(gestore);
    }
  } catch (...) {
    maschera.reset();
  }
  if (da_chiudere) {
    try {
      t.chiudi_com();
    } catch (...) {
    }
  }
  return maschera;
}

bool misura(std::optional<std::uint32_t> maschera_nlm,
            const std::function<std::optional<bool>()>& internet_get_connected_state) noexcept {
  if (maschera_nlm) return (*maschera_nlm & (NLM_IPV4_INTERNET | NLM_IPV6_INTERNET)) != 0;
  try {
    if (internet_get_connected_state) {
      if (const auto collegato = internet_get_connected_state()) return *collegato;
    }
  } catch (...) {
  }
  return true;
}

}  // namespace vocara::windows::rete
