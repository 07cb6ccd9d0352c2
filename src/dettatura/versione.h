#pragma once

namespace vocara {

inline constexpr const char* VERSIONE = "1.19";

}  // namespace vocara
