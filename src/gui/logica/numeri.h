#pragma once
// Numbers as the interface writes them: thousands separators, and the Home page's counters.

#include <cstdint>
#include <string>

namespace vocara::gui {

// A whole number with its digits grouped by three from the right, joined by the thousands
// separator of the interface language (`sep_migliaia`): 12,345 in English, 12.345 in Italian.
std::string formatta_numero(std::int64_t numero);

// The typing speed the time saved is measured against.
inline constexpr int VELOCITA_TASTIERA_WPM = 40;

// The four values of the Home counters, written out ("—" where there is nothing to show).
struct Contatori {
  std::string parole;
  std::string risparmio;
  std::string velocita;
  std::string dettature;
};

// Words dictated and seconds of speech (all time, from the account), and the dictations in the
// history. Time saved = the minutes those words take to type at 40 words a minute, less the
// minutes spent speaking them, never below zero, rounded to whole minutes (halves to even);
// speed = words per minute of speech, shown from one minute of speech on.
Contatori calcola_contatori(std::int64_t parole, double secondi, std::int64_t dettature);

}  // namespace vocara::gui
