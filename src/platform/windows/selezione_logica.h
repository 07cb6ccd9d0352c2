#pragma once
// Which text the user has selected in the focused control of another program: UI Automation's
// TextPattern for modern controls, the classic edit control's own messages for Notepad and its
// kin. Absent means that one of Vocara's own windows is in front and the question does not
// concern it; callers must not take that for an empty selection.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/windows/tipi_win32.h"

namespace vocara::windows::selezione {

inline constexpr double INTERVALLO_S = 0.5;
inline constexpr std::size_t MAX_CARATTERI = 20000;
// Each range is read with one unit more than the cut, so the cut itself decides what is kept.
inline constexpr int MAX_PER_INTERVALLO = static_cast<int>(MAX_CARATTERI) + 1;

// The focused UI Automation element.
struct ElementoFocus {
  // Texts of the TextPattern's selected ranges, each read with at most `massimo` units; absent when
  // the element has no TextPattern. Throws when reading the ranges fails.
  std::function<std::optional<std::vector<std::u16string>>(int massimo)> intervalli_selezionati;
  std::function<std::u16string()> nome_classe;
};

struct Tabella {
  // GetForegroundWindow + GetWindowThreadProcessId: the process in front (0 when none).
  std::function<std::uint32_t()> processo_primo_piano;
  std::function<std::uint32_t()> processo_corrente;  // GetCurrentProcessId
  // IUIAutomation::GetFocusedElement; absent when nothing has the focus. Throws on failure.
  std::function<std::optional<ElementoFocus>()> elemento_con_focus;

  // The classic edit control.
  std::function<Finestra()> finestra_primo_piano;                    // GetForegroundWindow
  std::function<std::uint32_t(Finestra)> thread_della_finestra;      // GetWindowThreadProcessId
  std::function<Finestra(std::uint32_t thread)> finestra_con_focus;  // GetGUIThreadInfo
  std::function<std::u16string(Finestra)> classe_finestra;           // GetClassNameW
  // EM_GETSEL: start and end of the selection in UTF-16 units; absent when the message fails.
  std::function<std::optional<std::pair<std::uint32_t, std::uint32_t>>(Finestra)> selezione_edit;
  std::function<std::int64_t(Finestra)> lunghezza_testo;             // WM_GETTEXTLENGTH
  std::function<std::u16string(Finestra, std::size_t unita)> testo;  // WM_GETTEXT, buffer `unita`
};

// Whether a window class (UI Automation's or the window's own) is an edit control that answers
// EM_GETSEL: Notepad's "Edit", the RichEdit kin.
bool classe_edit(std::u16string_view classe);

// The classic edit control's selection: the units from start up to end of its text. Empty when
// nothing is selected or a step fails. `verifica_classe`: only when the focused control's own
// window class is an edit control (when UI Automation could not say what it is).
std::u16string selezione_edit_classico(const Tabella& t, bool verifica_classe = false);

// One read. Absent when the program's own process is in front (or that cannot be told); otherwise
// the selected text, cut to MAX_CARATTERI characters, or empty. Never fails.
std::optional<std::string> leggi_selezione_grezza(const Tabella& t) noexcept;

// One read on the calling thread, absent becoming the empty text. Never fails.
std::string leggi_ora(const Tabella& t) noexcept;

// The watcher: reports the first non-empty selection, every change, and the empty text when the
// selection goes away. Passes that find the program's own window in front leave the remembered
// text alone, so clicking the bar does not lose what the user selected elsewhere.
class Osservatore {
 public:
  using Callback = std::function<void(const std::string&)>;
  using Lettore = std::function<std::optional<std::string>()>;

  Osservatore(Callback callback, Lettore leggi,
              std::chrono::milliseconds intervallo = std::chrono::milliseconds(500));

  // Runs passes on a detached thread (it does not keep the process alive) until `ferma`.
  void avvia();
  // The thread stops after its current pass; the wait between passes ends at once.
  void ferma();

  // One pass: read, and report when the text changed. Failures are swallowed.
  void passo();
  std::string precedente() const;

 private:
  struct Stato {
    Callback callback;
    Lettore leggi;
    std::chrono::milliseconds intervallo;
    mutable std::mutex blocco;
    std::condition_variable sveglia;
    bool attivo = true;
    std::string precedente;
  };
  static void passo(Stato& s);
  std::shared_ptr<Stato> stato_;
};

}  // namespace vocara::windows::selezione
