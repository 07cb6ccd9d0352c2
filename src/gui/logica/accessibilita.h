#pragma once
// What a screen reader says for a control: its visible text without the glyphs that decorate it;
// and what it is told, without the focus moving, as a dictation goes on.

#include <string>
#include <string_view>

#include "dettatura/app_dettatura.h"

namespace vocara::gui {

// The text with the symbols around it (arrows, "⧉", "⚠", "☾", "›", "✍", "•", emoji and the blanks
// between them) removed from both ends: "⧉ Copy" reads "Copy", "Another →" reads "Another". A text
// made only of symbols comes back empty.
std::string senza_decorazioni(std::string_view testo);

// What a screen reader is told when the dictation moves on, from the state seen at the previous
// tick, the state now and whether a text reached the focused field since: that recording
// started, that the text is being worked on, that it was pasted. Empty when there is nothing new.
// A kept dictation and a failure are told by their toasts, which say why.
std::string annuncio_dettatura(dettatura::Stato prima, dettatura::Stato ora, bool incollato);

}  // namespace vocara::gui
