#pragma once
// The last resort of the connectivity measurement (Windows only): WinINet's
// InternetGetConnectedState, looked up at run time; absent when it cannot be called at all.

#include <optional>

namespace vocara::windows::rete {

std::optional<bool> internet_get_connected_state();

}  // namespace vocara::windows::rete
