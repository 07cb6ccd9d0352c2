#pragma once
// What the History page shows of an entry.

#include <cstddef>
#include <string>
#include <string_view>

#include "dettatura/storia.h"

namespace vocara::gui {

inline constexpr std::size_t ANTEPRIMA_DIARIO = 320;  // characters of text shown per entry

// The text on one paragraph (every line break a space), cut to its first `massimo` characters
// followed by "…" when longer.
std::string anteprima(std::string_view testo, std::size_t massimo = ANTEPRIMA_DIARIO);

// The day and time the entry was made; the time alone for entries older than the day.
std::string riga_data(const storia::Voce& voce);

// An entry worth a card: it holds a text. A broken entry in the file reads as one without.
bool da_mostrare(const storia::Voce& voce);

}  // namespace vocara::gui
