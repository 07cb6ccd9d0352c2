#pragma once
// Local corrections applied to every transcript, on this computer and without any AI: spoken
// line-break commands (Italian phrases, whatever the dictation language), a word written twice in
// a row by the speech-to-text service, and a capital letter at the start of every line.

#include <string>
#include <string_view>

namespace vocara::correzioni {

// The shortest word (in word characters) whose immediate repetition is removed.
inline constexpr int MIN_LETTERE_DUPLICATO = 3;

// Never fails: any byte sequence gives a result (invalid UTF-8 is first repaired).
std::string applica(std::string_view testo);

}  // namespace vocara::correzioni
