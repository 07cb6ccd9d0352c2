// Connectivity on Windows: the Network List Manager's verdict, WinINet's as a last resort.
#include "platform/connettivita.h"

#include "platform/windows/rete_logica.h"
#include "platform/windows/rete_win32.h"
#include "platform/windows/win32_comune.h"

#include <netlistmgr.h>

namespace vocara::windows::rete {

std::optional<bool> internet_get_connected_state() {
  using Funzione = BOOL(WINAPI*)(LPDWORD, DWORD);
  static const Funzione funzione = [] {
    const HMODULE modulo = LoadLibraryW(L"wininet.dll");
    return modulo ? reinterpret_cast<Funzione>(reinterpret_cast<void*>(
                        GetProcAddress(modulo, "InternetGetConnectedState")))
                  : nullptr;
  }();
  if (!funzione) return std::nullopt;
  DWORD modo = 0;
  return funzione(&modo, 0) != FALSE;
}

}  // namespace vocara::windows::rete

namespace vocara::platform {

std::optional<std::uint32_t> connettivita_nlm() {
  using namespace windows;
  rete::TabellaNlm t;
  t.inizializza_com = [] {
    return static_cast<std::int32_t>(CoInitializeEx(nullptr, rete::COINIT_APARTAMENTO));
  };
  t.chiudi_com = [] { CoUninitialize(); };
  t.crea_gestore = []() -> std::uintptr_t {
    CLSID classe;
    IID interfaccia;
    if (FAILED(CLSIDFromString(largo(rete::CLSID_NETWORK_LIST_MANAGER).c_str(), &classe)) ||
        FAILED(IIDFromString(largo(rete::IID_INETWORK_LIST_MANAGER).c_str(), &interfaccia))) {
      return 0;
    }
    void* gestore = nullptr;
    if (FAILED(CoCreateInstance(classe, nullptr, rete::CLSCTX_TUTTI, interfaccia, &gestore))) {
      return 0;
    }
    return reinterpret_cast<std::uintptr_t>(gestore);
  };
  t.connettivita = [](std::uintptr_t gestore) -> std::optional<std::uint32_t> {
    NLM_CONNECTIVITY maschera{};
    if (FAILED(reinterpret_cast<INetworkListManager*>(gestore)->GetConnectivity(&maschera))) {
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(maschera);
  };
  t.rilascia = [](std::uintptr_t gestore) {
    reinterpret_cast<INetworkListManager*>(gestore)->Release();
  };
  return rete::connettivita_nlm(t);
}

bool misura_connettivita() {
  return windows::rete::misura(connettivita_nlm(), windows::rete::internet_get_connected_state);
}

}  // namespace vocara::platform
