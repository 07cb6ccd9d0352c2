// The metered-connection question on Windows: the cost of the machine's internet connection as the
// Network List Manager's cost manager reports it (the same data behind Windows.Networking's
// ConnectionCost), asked in process: no window, no helper program.
#include "platform/consumo.h"

#include "platform/windows/consumo_logica.h"
#include "platform/windows/win32_comune.h"

#include <netlistmgr.h>

namespace vocara::platform {

namespace {

constexpr CLSID CLSID_GESTORE_RETI = {
    0xdcb00c01, 0x570f, 0x4a9b, {0x8d, 0x69, 0x19, 0x9f, 0xdb, 0xa5, 0x72, 0x3b}};
constexpr IID IID_GESTORE_COSTI = {
    0xdcb00008, 0x570f, 0x4a9b, {0x8d, 0x69, 0x19, 0x9f, 0xdb, 0xa5, 0x72, 0x3b}};

std::optional<std::uint32_t> costo_connessione() {
  // Runs on a thread of its own, which COM does not know yet.
  windows::ComDelThread com(COINIT_MULTITHREADED);
  windows::Com<INetworkCostManager> costi;
  if (FAILED(CoCreateInstance(CLSID_GESTORE_RETI, nullptr, CLSCTX_ALL, IID_GESTORE_COSTI,
                              costi.indirizzo_void()))) {
    return std::nullopt;
  }
  DWORD costo = 0;
  if (FAILED(costi->GetCost(&costo, nullptr))) return std::nullopt;
  return static_cast<std::uint32_t>(costo);
}

}  // namespace

bool connessione_a_consumo() {
  return windows::consumo::connessione_a_consumo(costo_connessione,
                                                 std::chrono::seconds(ATTESA_COSTO_MAX_S));
}

}  // namespace vocara::platform
