#pragma once
// The system's own verdict on connectivity. The Network List Manager decides the taskbar's network
// icon from a real outbound probe, so its internet bits are trusted first;
// InternetGetConnectedState says "connected" as soon as any adapter is up (a hanging VPN adapter
// included) and serves only when the Network List Manager does not answer.

#include <cstdint>
#include <functional>
#include <optional>

namespace vocara::windows::rete {

inline constexpr std::uint32_t NLM_IPV4_INTERNET = 0x40;   // NLM_CONNECTIVITY_IPV4_INTERNET
inline constexpr std::uint32_t NLM_IPV6_INTERNET = 0x400;  // NLM_CONNECTIVITY_IPV6_INTERNET
inline constexpr const char* CLSID_NETWORK_LIST_MANAGER = "{DCB00C01-570F-4A9B-8D69-199FDBA5723B}";
inline constexpr const char* IID_INETWORK_LIST_MANAGER = "{DCB00000-570F-4A9B-8D69-199FDBA5723B}";
inline constexpr std::uint32_t CLSCTX_TUTTI = 23;       // CLSCTX_ALL
inline constexpr std::uint32_t COINIT_APARTAMENTO = 2;  // COINIT_APARTMENTTHREADED

inline constexpr std::int32_t ESITO_S_OK = 0;
inline constexpr std::int32_t ESITO_S_FALSE = 1;

// One question to the Network List Manager, step by step.
struct TabellaNlm {
  std::function<std::int32_t()> inizializza_com;  // CoInitializeEx(nullptr, APARTMENTTHREADED)
  std::function<void()> chiudi_com;               // CoUninitialize
  // CoCreateInstance of the manager; 0 when the identifiers do not parse or creation fails.
  std::function<std::uintptr_t()> crea_gestore;
  // INetworkListManager::GetConnectivity; absent when the call fails.
  std::function<std::optional<std::uint32_t>(std::uintptr_t)> connettivita;
  std::function<void(std::uintptr_t)> rilascia;  // IUnknown::Release
};

// The connectivity mask, or absent when the manager does not answer. COM is uninitialised at the
// end only when this call initialised it (S_OK or S_FALSE); a thread already in another model is
// used as it is. Never fails.
std::optional<std::uint32_t> connettivita_nlm(const TabellaNlm& t) noexcept;

// Online when the mask has an internet bit; without a mask, the last resort decides; when that
// cannot be called either, the answer is "connected" (the program then behaves as before the check
// existed rather than refusing every dictation).
bool misura(std::optional<std::uint32_t> maschera_nlm,
            const std::function<std::optional<bool>()>& internet_get_connected_state) noexcept;

}  // namespace vocara::windows::rete
