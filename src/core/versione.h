#pragma once
// The program's version, numbers joined by dots ("1.19"): shown by --version and at the foot of the
// navigation rail, sent in the User-Agent, to the notice and ticket requests and compared by the
// update check. It is set once, as the CMake project's version, and compiled into a small generated
// file (versione.cpp.in).

namespace vocara {

extern const char* const VERSIONE;

}  // namespace vocara
