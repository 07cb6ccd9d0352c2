#pragma once
// The program's identity on the Windows taskbar (its AppUserModelID). The same one is on the
// Start-menu shortcut that the setup makes (scripts/windows/setup.nsi), so the running program,
// its pinned icon and the shortcut group as one, instead of by Windows' guess from the executable.

#include <string_view>

namespace vocara::platform {

inline constexpr std::wstring_view ID_APPLICAZIONE = L"Vocara.Vocara";

// Gives the process that identity; called first thing, before any window. Nothing on Linux, where
// the desktop file names the program. False when the system refused it.
bool imposta_identita_applicazione();

}  // namespace vocara::platform
