#pragma once
// UTF-8 helpers for the core. Text is UTF-8 std::string everywhere; where a rule counts
// characters it counts code points, and where it changes letter case it follows Unicode.

#include <cstddef>
#include <string>
#include <string_view>

namespace vocara::utf8 {

inline constexpr char32_t SOSTITUTO = U'\uFFFD';

// Decodes to code points; every invalid or truncated sequence becomes one U+FFFD.
std::u32string decodifica(std::string_view testo);
std::string codifica(std::u32string_view punti);
void aggiungi(std::string& uscita, char32_t punto);

// The same text with invalid sequences replaced by U+FFFD (valid text comes back unchanged).
std::string ripara(std::string_view testo);
bool valido(std::string_view testo);

// Number of code points (invalid bytes count as one each).
std::size_t lunghezza(std::string_view testo);

// Unicode simple case mapping of one code point and of whole texts.
char32_t maiuscola(char32_t punto);
char32_t minuscola(char32_t punto);
bool e_minuscola(char32_t punto);
std::string in_minuscolo(std::string_view testo);
std::string in_maiuscolo(std::string_view testo);

// Leading and trailing Unicode white space removed.
std::string senza_spazi_ai_lati(std::string_view testo);
bool e_spazio(char32_t punto);

// Strips a leading UTF-8 byte-order mark.
std::string_view senza_bom(std::string_view testo);

// The first `massimo` code points of a text (the whole text when it is shorter).
std::string primi_caratteri(std::string_view testo, std::size_t massimo);

// Windows speaks UTF-16. Invalid UTF-8, and a lone surrogate in UTF-16, become U+FFFD.
std::u16string a_utf16(std::string_view testo);
std::string da_utf16(std::u16string_view testo);

}  // namespace vocara::utf8
