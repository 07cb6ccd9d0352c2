#pragma once
// The interface's texts as Qt wants them. Text is UTF-8 std::string everywhere below the
// interface; it becomes QString here, at the boundary.

#include <QString>
#include <string_view>

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

inline QString q(std::string_view testo) {
  return QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size()));
}

// The catalogue's text for `chiave` in the interface language.
inline QString tq(std::string_view chiave) {
  return q(traduzioni::t(chiave));
}

}  // namespace vocara::gui
