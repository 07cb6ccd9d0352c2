#pragma once
// `vocara --ptt press|release|toggle`: what a desktop shortcut runs to start and stop a dictation
// in the copy of Vocara that already runs. It never starts a copy of its own.

namespace vocara::dettatura {

// True when the command line asks for the control command.
bool e_comando_ptt(int argc, char** argv);

// Sends the command, says on standard error what went wrong, in the system's language, and
// returns the exit status: 0 done, 1 no copy runs, 2 bad usage, 3 unsafe socket refused, 4 no
// answer.
int esegui_comando_ptt(int argc, char** argv);

}  // namespace vocara::dettatura
