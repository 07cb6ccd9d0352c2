#pragma once
// The decisions of the X11 selection reader that need no display: which bytes a selection owner
// sent count as text, and in which programs a paste does not replace the selected text.

#include <optional>
#include <string>
#include <string_view>

namespace vocara::piattaforma::selezione {

// The bytes read of a selection whose owner said it is UTF-8 text, `troncati` when the owner held
// more than was read. The text cut to MAX_CARATTERI characters, or absent when the bytes are not
// text (invalid UTF-8, a NUL or another control character besides tab and line ends): an image or
// a file copied as "text" is never offered for rewriting. A sequence cut in the middle by the read
// is dropped, not taken for binary data.
std::optional<std::string> testo_da_byte(std::string_view byte, bool troncati);

// Whether a window's WM_CLASS (instance or class name) is a terminal's. A terminal shows the
// selection on its screen, not in a field: Ctrl+V there types the text into the shell after the
// prompt, and nothing selected is replaced.
bool classe_terminale(std::string_view nome);

}  // namespace vocara::piattaforma::selezione
