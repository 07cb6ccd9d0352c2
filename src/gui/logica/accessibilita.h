#pragma once
// What a screen reader says for a control: its visible text without the glyphs that decorate it.

#include <string>
#include <string_view>

namespace vocara::gui {

// The text with the symbols around it (arrows, "⧉", "⚠", "☾", "›", "✍", "•", emoji and the blanks
// between them) removed from both ends: "⧉ Copy" reads "Copy", "Another →" reads "Another". A text
// made only of symbols comes back empty.
std::string senza_decorazioni(std::string_view testo);

}  // namespace vocara::gui
