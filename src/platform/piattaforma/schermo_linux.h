#pragma once
// The Linux screen module's reading of `xrandr`, apart from running it.

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/schermo.h"

namespace vocara::piattaforma {

inline constexpr std::chrono::milliseconds LIMITE_XRANDR{3000};

// The first line with " connected primary " that has "<width>x<height>+", else the first line with
// " connected " that has one; nothing otherwise, or when the size is zero or out of range.
std::optional<platform::schermo::Dimensioni> analizza_xrandr(std::string_view uscita);

}  // namespace vocara::piattaforma
