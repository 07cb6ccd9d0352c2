#pragma once
// The selection reader's table filled with the real Win32 and UI Automation calls (Windows only).
// COM must be initialised on the calling thread while the table and what it hands out are used.

#include "platform/windows/selezione_logica.h"

namespace vocara::windows::selezione {

Tabella tabella_win32();

}  // namespace vocara::windows::selezione
