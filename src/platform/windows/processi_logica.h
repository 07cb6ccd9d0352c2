#pragma once
// Starting another program on Windows takes one command line, which the started program splits
// back into arguments. Quoting by the rules of that split (CommandLineToArgvW and the C runtime)
// makes every argument arrive exactly as given: a path with blanks stays one argument, and no
// text can add an argument of its own.

#include <string>
#include <string_view>
#include <vector>

namespace vocara::windows::processi {

// One argument, quoted when it is empty or holds a blank, a tab, a line end or a double quote;
// backslashes are doubled only where they precede a double quote (or the closing one).
std::u16string cita_argomento(std::u16string_view argomento);

// The program in double quotes (the first word is split without escapes, so a program path must
// not hold a double quote: std::invalid_argument), then each argument quoted.
std::u16string riga_di_comando(std::u16string_view programma,
                               const std::vector<std::u16string>& argomenti);

// Only web addresses are handed to the shell: anything else could name a program to run.
bool indirizzo_web(std::string_view indirizzo);

}  // namespace vocara::windows::processi
