#pragma once
// The metered-connection question, bounded in time: the update check must not hang on it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace vocara::windows::consumo {

inline constexpr std::chrono::seconds ATTESA_COSTO_MAX{15};
// NLM_CONNECTION_COST bits of the internet connection that make it metered.
inline constexpr std::uint32_t COSTO_FISSO = 0x2;      // NLM_CONNECTION_COST_FIXED
inline constexpr std::uint32_t COSTO_VARIABILE = 0x4;  // NLM_CONNECTION_COST_VARIABLE

// Metered when the cost has the fixed or the variable bit. The question runs on its own thread:
// no answer within `attesa`, no answer at all (absent) or a failure mean not metered. A query that
// hangs is left behind on its detached thread; it holds nothing of the caller.
bool connessione_a_consumo(std::function<std::optional<std::uint32_t>()> costo,
                           std::chrono::milliseconds attesa = ATTESA_COSTO_MAX) noexcept;

}  // namespace vocara::windows::consumo
