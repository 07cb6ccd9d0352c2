#pragma once
// The system asking the program to end: a terminal's Ctrl+C or the session's or a supervisor's
// termination request (SIGINT, SIGTERM on Linux; the console's control events on Windows). The
// program then ends as by its own Quit: settings saved, the instance marker released, no file left
// half written.

#include <functional>

namespace vocara::platform {

// From now on such a request runs `quando` on a thread of its own (never inside a signal handler),
// which must only hand the request to the interface thread. On Linux a second signal of the same
// kind ends the process at once, so a program stuck on its way out still yields to a repeated
// Ctrl+C. Once per process; false when it could not be installed.
bool alla_richiesta_di_chiusura(std::function<void()> quando);

}  // namespace vocara::platform
