#pragma once

#include <cstdint>
#include <string>

namespace vocara::gui {

// A whole number with its digits grouped by three from the right, joined by the thousands
// separator of the interface language (`sep_migliaia`): 12,345 in English, 12.345 in Italian.
std::string formatta_numero(std::int64_t numero);

}  // namespace vocara::gui
