#pragma once
// A rectangle of the screen in pixels, as the window systems give it: the left and top edges are
// inside, the right and bottom edges just outside.

#include <cstdint>

namespace vocara::platform {

struct Rettangolo {
  std::int32_t sinistra = 0, alto = 0, destra = 0, basso = 0;
  bool operator==(const Rettangolo&) const = default;
};

}  // namespace vocara::platform
