#pragma once
// The session log window's colours: a line's first bracketed tag is coloured by its prefix.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vocara::gui {

struct ColoreTag {
  std::string_view prefisso;
  const char* colore;  // "#rrggbb", on the log's dark background in both themes
};

// COLORI_TAG_LOG, in the order they are tried.
inline constexpr std::array<ColoreTag, 3> COLORI_TAG_LOG = {{
    {"REC", "#ff8a80"},
    {"STT", "#8ec9ff"},
    {"LLM", "#a5e8b0"},
}};

// The bytes to colour, from "[" to "]" inclusive.
struct TagColorato {
  std::size_t inizio;
  std::size_t fine;  // one past the "]"
  const char* colore;
};

// The first "[" and the first "]" of the line: when "[" comes first, the text between them is the
// tag, coloured by the first prefix it starts with ("[STT groq 1.2s]" by STT). Other tags, and
// lines whose "]" comes first, stay uncoloured.
std::optional<TagColorato> tag_da_colorare(std::string_view riga);

}  // namespace vocara::gui
