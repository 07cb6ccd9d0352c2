#include "platform/windows/consumo_logica.h"

#include <future>
#include <memory>
#include <thread>

namespace vocara::windows::consumo {

bool connessione_a_consumo(std::function<std::optional<std::uint32_t>()> costo,
                           std::chrono::milliseconds attesa) noexcept {
  try {
    auto promessa = std::make_shared<std::promise<std::optional<std::uint32_t>>>();
    auto risposta = promessa->get_future();
    std::thread([promessa, costo = std::move(costo)] {
      try {
        promessa->set_value(costo());
      } catch (...) {
        promessa->set_value(std::nullopt);
      }
    }).detach();
    if (risposta.wait_for(attesa) != std::future_status::ready) return false;
    const std::optional<std::uint32_t> valore = risposta.get();
    return valore && (*valore & (COSTO_FISSO | COSTO_VARIABILE)) != 0;
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::windows::consumo
