#pragma once
// The session decision on Linux: the facts it rests on, asked of the system one by one, and the
// rule that turns them into a SceltaSessione, kept apart so that tests can give any facts.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/sessione.h"

namespace vocara::piattaforma {

struct FattiSessione {
  bool wayland = false;              // XDG_SESSION_TYPE or WAYLAND_DISPLAY say so
  bool tastiera_virtuale = false;    // the compositor offers zwp_virtual_keyboard_manager_v1
  bool portale_scorciatoie = false;  // org.freedesktop.portal.GlobalShortcuts answers
  bool demone_ydotool = false;       // ydotool's service listens on its socket
  platform::Desktop desktop = platform::Desktop::altro;
};

platform::SceltaSessione decidi_sessione(const FattiSessione& fatti);

// Wayland when XDG_SESSION_TYPE is "wayland" in any case, or WAYLAND_DISPLAY is set and not
// empty; X11 otherwise. Null pointers stand for unset variables.
bool wayland_da_ambiente(const char* xdg_session_type, const char* wayland_display);

// piattaforma_qt's rule over the environment: "xcb" on a Wayland session of KDE or GNOME that has
// an X display (DISPLAY, XWayland's), unless QT_QPA_PLATFORM names a platform; empty otherwise.
// Null pointers stand for unset variables.
std::string piattaforma_qt_da_ambiente(bool wayland, platform::Desktop desktop, const char* display,
                                       const char* qt_qpa_platform);

// The facts of this session, each question bounded in time.
FattiSessione rileva_fatti();

// Asks the Wayland compositor named by WAYLAND_DISPLAY for its globals. False without a
// compositor or when it does not offer virtual keyboards.
bool compositor_con_tastiera_virtuale();

// The socket ydotool's client talks to: $YDOTOOL_SOCKET, else $XDG_RUNTIME_DIR/.ydotool_socket when
// it exists, else /tmp/.ydotool_socket.
std::filesystem::path socket_ydotool();
// True when something accepts a connection on `socket` (a leftover file from a service that ended
// refuses it).
bool demone_in_ascolto(const std::filesystem::path& socket);

}  // namespace vocara::piattaforma
