#pragma once
// The entry into the desktop interface for the start-up code, which includes no Qt header itself.

#include <functional>
#include <string>

#include "dettatura/config.h"
#include "gui/finestra.h"

namespace vocara::gui {

// Creates the application and the interface around the controller (--tray in argv starts it
// hidden), lets `dopo_la_finestra` go on with the start-up (the hotkey watcher, the update
// checker, the first log lines), runs the event loop, and when it returns waits (bounded) for the
// dictation under way, removes the instance's files, flushes the standard streams and ends the
// process at once (std::_Exit), so that a worker still waiting on the network never races the
// static destructors. Never returns.
[[noreturn]] void esegui_interfaccia(int argc, char** argv, config::Configurazione& config,
                                     dettatura::AppDettatura& app, ServiziFinestra servizi,
                                     const std::function<void(Finestra&)>& dopo_la_finestra);

// A message box (information, or error), with an application created for it when none exists yet.
void mostra_messaggio(const std::string& titolo, const std::string& testo, bool errore);

}  // namespace vocara::gui
