#pragma once
// Whether the internet connection is metered: an installer of about 50 MB then waits, unless the
// user asked for the update check.

namespace vocara::platform {

inline constexpr int ATTESA_COSTO_MAX_S = 15;

// True when Windows reports the internet connection as metered (fixed or variable cost). No
// answer within ATTESA_COSTO_MAX_S, a failure, or any other cost mean false; nothing is shown on
// screen. Always false on systems other than Windows.
bool connessione_a_consumo();

}  // namespace vocara::platform
