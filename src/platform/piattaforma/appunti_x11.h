#pragma once
// The X clipboard held by the program itself. Starting a clipboard tool for every paste costs a
// process and a pause for it to take the clipboard; holding the CLIPBOARD selection here costs one
// round trip, and the text is ready the moment the server says the program owns it.
//
// One owner per process: a window of its own on an X connection of its own, and a thread that
// hands the text to every program that asks for it (UTF-8, Latin-1 and the list of targets), as
// long as the program runs or until another program takes the clipboard. Texts too large for one
// property (INCR transfers) are left to the clipboard tools.

#include <cstddef>
#include <string>
#include <string_view>

namespace vocara::piattaforma {

class AppuntiX11 {
 public:
  // The process's owner, connected at first use.
  static AppuntiX11& istanza();

  // Puts `testo` on the clipboard. True once the server has made this program the owner; false
  // without a display, for a text longer than massimo_byte(), or when the server refused.
  bool copia(std::string_view testo);

  // The longest text served in one property on this display (0 without one).
  std::size_t massimo_byte();

  AppuntiX11(const AppuntiX11&) = delete;
  AppuntiX11& operator=(const AppuntiX11&) = delete;

 private:
  AppuntiX11();
  ~AppuntiX11();
  struct Stato;
  Stato* stato_;
};

// UTF-8 as Latin-1 (the STRING target), with '?' for every character Latin-1 lacks.
std::string in_latin1(std::string_view utf8);

}  // namespace vocara::piattaforma
