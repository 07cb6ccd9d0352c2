// Services that only Windows has. Here they answer as the program expects where they are absent,
// so that callers never test the operating system themselves.

#include "platform/connettivita.h"
#include "platform/consumo.h"
#include "platform/desktop_remoto.h"
#include "platform/finestre.h"
#include "platform/proxy.h"

namespace vocara::platform {

bool attivo_client_desktop_remoto() {
  return false;
}

std::optional<std::uint32_t> connettivita_nlm() {
  return std::nullopt;
}
bool misura_connettivita() {
  return true;
}

bool connessione_a_consumo() {
  return false;
}

std::optional<std::string> proxy_sistema(const std::string&) {
  return std::nullopt;
}

}  // namespace vocara::platform

namespace vocara::platform::finestre {

void senza_focus(IdFinestra) {}
void sopra_a_tutto(IdFinestra) {}
std::optional<std::string> chi_copre(IdFinestra) {
  return std::nullopt;
}
std::optional<Rettangolo> area_lavoro() {
  return std::nullopt;
}
bool tasto_mouse_premuto() {
  return false;
}
bool installa_hook_primo_piano(std::function<void()>) {
  return false;
}

}  // namespace vocara::platform::finestre
