#include "dettatura/opzioni_correnti.h"

#include "traduzioni/traduzioni.h"

namespace vocara::dettatura {

opzioni::Contesto contesto_opzioni() {
  opzioni::Contesto c;
  c.lingua = traduzioni::lingua_corrente();
  c.testi = [](const std::string& chiave) {
    return traduzioni::esiste_chiave(chiave) ? traduzioni::t(chiave) : std::string();
  };
  return c;
}

bool con_stile(const config::Configurazione& config, const std::string& modalita) {
  return opzioni::con_stile(config, contesto_opzioni(), modalita);
}

}  // namespace vocara::dettatura
