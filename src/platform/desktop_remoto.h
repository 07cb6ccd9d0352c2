#pragma once
// While the user works on another computer through a Remote Desktop client, the local copy keeps
// quiet: no dictation from its hotkey, and its bar steps aside for the remote copy's bar.

namespace vocara::platform {

// True when the window in front belongs to a Remote Desktop client (the classic client by its
// window class, the Windows App clients by their executable). Never fails: a failure answers
// false. Always false on systems other than Windows.
bool attivo_client_desktop_remoto();

}  // namespace vocara::platform
