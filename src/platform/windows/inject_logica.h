#pragma once
// Pasting into the focused field of whatever program is in front: the whole text goes to the
// clipboard and a simulated Ctrl+V follows. The text stays on the clipboard, so when the paste is
// refused a manual Ctrl+V still works; the result tells the caller whether that is needed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/tipi_win32.h"

namespace vocara::windows::inject {

// Virtual-key codes (VK_CONTROL, VK_SHIFT, VK_MENU, VK_LWIN, VK_RWIN, 'V', 'Z').
inline constexpr int TASTO_CTRL = 17;
inline constexpr int TASTO_SHIFT = 16;
inline constexpr int TASTO_ALT = 18;
inline constexpr int TASTO_WIN_SINISTRO = 91;
inline constexpr int TASTO_WIN_DESTRO = 92;
inline constexpr int TASTO_V = 86;
inline constexpr int TASTO_Z = 90;
inline constexpr std::uint32_t FLAG_RILASCIO = 2;  // KEYEVENTF_KEYUP
inline constexpr std::uint16_t BIT_PREMUTO = 0x8000;

inline constexpr double ATTESA_RILASCIO_MAX_S = 2.0;
inline constexpr std::chrono::milliseconds ATTESA_RILASCIO_MAX{2000};
inline constexpr std::chrono::milliseconds PASSO_ATTESA{20};
inline constexpr std::chrono::milliseconds PAUSA_PRIMA_DI_INCOLLARE{50};
inline constexpr std::chrono::milliseconds TENUTA_TASTO{30};

struct Tabella {
  std::function<std::int16_t(int vk)> stato_tasto;  // GetAsyncKeyState
  // One synthetic key event (scan code 0, no extra information); false when it was not sent.
  std::function<bool(int vk, std::uint32_t flag)> evento_tasto;
  std::function<void(std::chrono::milliseconds)> dormi;
  std::function<std::chrono::steady_clock::time_point()> adesso;
  // Puts the text on the clipboard as Unicode text; throws on failure.
  std::function<void(const std::u16string&)> copia_appunti;

  std::function<Finestra()> finestra_primo_piano;                  // GetForegroundWindow
  std::function<std::uint32_t(Finestra)> processo_della_finestra;  // GetWindowThreadProcessId
  // OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid); 0 when it cannot be opened.
  std::function<Maniglia(std::uint32_t)> apri_processo_limitato;
  // Elevation of a process: true, false, or absent when it cannot be read.
  std::function<std::optional<bool>(Maniglia processo)> processo_elevato;
  std::function<Maniglia()> processo_corrente;  // GetCurrentProcess
  std::function<void(Maniglia)> chiudi;         // CloseHandle
};

// The token side of the elevation question.
struct TabellaToken {
  std::function<Maniglia(Maniglia processo)> apri_token;  // OpenProcessToken(TOKEN_QUERY); 0 fails
  // GetTokenInformation(TokenElevation) into a 4-byte value; absent when the query fails.
  std::function<std::optional<std::uint32_t>(Maniglia token)> elevazione;
  std::function<void(Maniglia)> chiudi;  // CloseHandle
};

// True, false, or absent when the token cannot be opened or queried.
std::optional<bool> processo_elevato(const TabellaToken& t, Maniglia processo) noexcept;

// A process that runs as administrator ignores synthetic input from one that does not: blocked
// when there is no foreground window, when its process cannot be opened, or when it is elevated
// and this program is not. An undetermined elevation, or any other failure, is not blocked.
bool incolla_bloccato(const Tabella& t) noexcept;

// A Ctrl+V sent while the user still holds Shift or Windows of the hotkey becomes another
// shortcut: wait until none of Ctrl, Alt, Shift, Windows is down, checking every 20 ms, at most
// 2 s, then go on regardless.
void aspetta_rilascio_modificatori(const Tabella& t);

// Clipboard, prediction, modifier wait, 50 ms, then Ctrl down, V down, 30 ms, V up, Ctrl up.
// True when sent (or when the text is empty: nothing is touched then). False when predicted to be
// ignored or a key event failed. A clipboard failure propagates.
bool scrivi_testo(const Tabella& t, std::string_view testo);

// Ctrl+Z the same way, without the clipboard.
bool annulla(const Tabella& t);

}  // namespace vocara::windows::inject
