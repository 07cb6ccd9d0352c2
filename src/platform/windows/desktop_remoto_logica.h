#pragma once
// Is the window in front a Remote Desktop client? Then the keyboard and the screen belong to the
// remote computer, where another copy of Vocara listens, and the local copy keeps quiet.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/tipi_win32.h"

namespace vocara::windows::desktop_remoto {

// Executables of the classic client and of the Windows App clients, compared in lower case.
inline constexpr std::array<std::u16string_view, 3> PROCESSI_DESKTOP_REMOTO{
    u"mstsc.exe", u"msrdc.exe", u"msrdcw.exe"};
// Main window class of the classic client.
inline constexpr std::array<std::u16string_view, 1> CLASSI_DESKTOP_REMOTO{
    u"TscShellContainerClass"};

inline constexpr int LUNGHEZZA_CLASSE = 64;
inline constexpr int LUNGHEZZA_PERCORSO = 1024;

struct Tabella {
  std::function<Finestra()> finestra_primo_piano;                  // GetForegroundWindow
  std::function<std::u16string(Finestra)> nome_classe;             // GetClassNameW, 64 units
  std::function<std::uint32_t(Finestra)> processo_della_finestra;  // GetWindowThreadProcessId
  std::function<Maniglia(std::uint32_t)> apri_processo_limitato;   // OpenProcess(QUERY_LIMITED)
  std::function<std::optional<std::u16string>(Maniglia)> percorso_immagine;  // QueryFullProcess...
  std::function<void(Maniglia)> chiudi;                                      // CloseHandle
};

// The file-name part of a path, after the last backslash or slash.
std::u16string_view nome_file(std::u16string_view percorso);

// True when the foreground window belongs to a Remote Desktop client. The class test comes first
// because it needs no process handle. Never fails: any failure answers false.
bool attivo_client_desktop_remoto(const Tabella& t) noexcept;

}  // namespace vocara::windows::desktop_remoto
