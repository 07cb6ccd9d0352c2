#pragma once
// Window helpers for the small windows that must stay above every other window without ever
// taking the keyboard focus (a click on the bar must leave the text cursor where the user writes).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/rettangolo.h"
#include "platform/windows/tipi_win32.h"

namespace vocara::windows::finestre {

inline constexpr int INDICE_STILE_ESTESO = -20;                       // GWL_EXSTYLE
inline constexpr std::uint32_t STILE_SENZA_ATTIVAZIONE = 0x08000000;  // WS_EX_NOACTIVATE
inline constexpr std::uint32_t STILE_SEMPRE_SOPRA = 0x8;              // WS_EX_TOPMOST
inline constexpr std::intptr_t DOPO_SEMPRE_SOPRA = -1;                // HWND_TOPMOST
inline constexpr std::intptr_t DOPO_IN_CIMA = 0;                      // HWND_TOP
// SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE
inline constexpr std::uint32_t FLAG_POSIZIONE = 0x1 | 0x2 | 0x10;
inline constexpr int MAX_TITOLO = 128;
inline constexpr int MAX_CLASSE = 64;
// The z-order can change under the walk; it never needs more than the windows of a desktop.
inline constexpr int MAX_FINESTRE_ESAMINATE = 1000;

using platform::Rettangolo;

struct Tabella {
  // The top-level frame of a window: GetAncestor(GA_ROOT), the window itself when top-level.
  std::function<Finestra(Finestra)> cornice;
  std::function<std::int32_t(Finestra, int indice)> leggi_stile;         // GetWindowLongW
  std::function<void(Finestra, int indice, std::int32_t)> scrivi_stile;  // SetWindowLongW
  // SetWindowPos(finestra, dopo, 0, 0, 0, 0, flag).
  std::function<bool(Finestra, std::intptr_t dopo, std::uint32_t flag)> posiziona;
  std::function<std::optional<Rettangolo>(Finestra)> rettangolo;  // GetWindowRect
  std::function<Finestra(Finestra)> precedente;                   // GetWindow(GW_HWNDPREV)
  std::function<bool(Finestra)> visibile;                         // IsWindowVisible
  std::function<std::uint32_t(Finestra)> processo;                // GetWindowThreadProcessId
  std::function<std::u16string(Finestra)> titolo;                 // GetWindowTextW, 128
  std::function<std::u16string(Finestra)> classe;                 // GetClassNameW, 64
  std::function<std::uint32_t()> processo_corrente;               // GetCurrentProcessId
};

// Adds WS_EX_NOACTIVATE to the frame's extended style: it receives clicks, is never activated.
void senza_focus(const Tabella& t, Finestra finestra) noexcept;

// HWND_TOPMOST first (it only makes sure of the always-on-top style and leaves the order of a
// window that has it alone), then HWND_TOP, which brings it to the top of the always-on-top band.
// Failures are ignored: the next cadence repeats it.
void sopra_a_tutto(const Tabella& t, Finestra finestra) noexcept;

bool si_sovrappongono(const Rettangolo& a, const Rettangolo& b);

// Walks the windows above the bar and describes the first visible one of another process that
// overlaps it: "<title or class> (pid N, topmost=si|no)". Absent when none does, or on a failure.
std::optional<std::string> chi_copre(const Tabella& t, Finestra barra) noexcept;

}  // namespace vocara::windows::finestre
