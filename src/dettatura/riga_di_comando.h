#pragma once
// The command line. A desktop start reads only --tray (the interface does); --version and --help
// answer on standard output and end the program before anything else starts, so they work while a
// copy is running, without a display and without touching the data folder.

#include <string>

namespace vocara::riga_di_comando {

enum class Richiesta { avvia, versione, aiuto };

// The first of --version / -V and --help / -h decides; anything else leaves the start as it is
// (the toolkit takes its own options, such as -platform).
Richiesta leggi(int argc, const char* const* argv);

// "Vocara 1.19" and a line end.
std::string testo_versione();
// The usage lines, with the options the program knows.
std::string testo_aiuto();

}  // namespace vocara::riga_di_comando
