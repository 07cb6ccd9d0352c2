// Window-system helpers on Windows for the floating windows.
#include "platform/finestre.h"

#include <mutex>

#include "platform/windows/finestre_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform::finestre {

namespace {

namespace w = windows::finestre;
using windows::Finestra;
using windows::finestra;
using windows::hwnd;
using windows::u16;

w::Tabella tabella() {
  w::Tabella t;
  // The window's root: itself for a top-level window. GetParent would answer the owner of an
  // owned pop-up, and restyle or raise the wrong window.
  t.cornice = [](Finestra f) {
    const HWND radice = GetAncestor(hwnd(f), GA_ROOT);
    return radice ? finestra(radice) : f;
  };
  t.leggi_stile = [](Finestra f, int indice) {
    return static_cast<std::int32_t>(GetWindowLongW(hwnd(f), indice));
  };
  t.scrivi_stile = [](Finestra f, int indice, std::int32_t stile) {
    SetWindowLongW(hwnd(f), indice, stile);
  };
  t.posiziona = [](Finestra f, std::intptr_t dopo, std::uint32_t flag) {
    return SetWindowPos(hwnd(f), reinterpret_cast<HWND>(dopo), 0, 0, 0, 0, flag) != FALSE;
  };
  t.rettangolo = [](Finestra f) -> std::optional<w::Rettangolo> {
    RECT r;
    if (!GetWindowRect(hwnd(f), &r)) return std::nullopt;
    return w::Rettangolo{r.left, r.top, r.right, r.bottom};
  };
  t.precedente = [](Finestra f) { return finestra(GetWindow(hwnd(f), GW_HWNDPREV)); };
  t.visibile = [](Finestra f) { return IsWindowVisible(hwnd(f)) != FALSE; };
  t.processo = [](Finestra f) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd(f), &pid);
    return static_cast<std::uint32_t>(pid);
  };
  t.titolo = [](Finestra f) {
    wchar_t titolo[w::MAX_TITOLO] = {};
    const int n = GetWindowTextW(hwnd(f), titolo, w::MAX_TITOLO);
    return u16(std::wstring_view(titolo, n > 0 ? n : 0));
  };
  t.classe = [](Finestra f) {
    wchar_t classe[w::MAX_CLASSE] = {};
    const int n = GetClassNameW(hwnd(f), classe, w::MAX_CLASSE);
    return u16(std::wstring_view(classe, n > 0 ? n : 0));
  };
  t.processo_corrente = [] { return static_cast<std::uint32_t>(GetCurrentProcessId()); };
  return t;
}

// The foreground hook's callback lives as long as the program: the system keeps calling it.
std::mutex blocco_hook;
std::function<void()> al_cambio_primo_piano;
HWINEVENTHOOK hook_primo_piano = nullptr;

void CALLBACK evento_primo_piano(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  std::function<void()> al_cambio;
  {
    std::scoped_lock l(blocco_hook);
    al_cambio = al_cambio_primo_piano;
  }
  try {
    if (al_cambio) al_cambio();
  } catch (...) {
  }
}

}  // namespace

void senza_focus(IdFinestra f) {
  w::senza_focus(tabella(), f);
}

void sopra_a_tutto(IdFinestra f) {
  w::sopra_a_tutto(tabella(), f);
}

std::optional<std::string> chi_copre(IdFinestra barra) {
  return w::chi_copre(tabella(), barra);
}

std::optional<Rettangolo> area_lavoro() {
  RECT r;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return std::nullopt;
  return Rettangolo{r.left, r.top, r.right, r.bottom};
}

bool tasto_mouse_premuto() {
  return ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON)) & 0x8000) != 0;
}

bool installa_hook_primo_piano(std::function<void()> al_cambio) {
  std::scoped_lock l(blocco_hook);
  al_cambio_primo_piano = std::move(al_cambio);
  if (!hook_primo_piano) {
    hook_primo_piano = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                       evento_primo_piano, 0, 0, WINEVENT_OUTOFCONTEXT);
  }
  return hook_primo_piano != nullptr;
}

std::string piattaforma_qt() {
  return {};
}

}  // namespace vocara::platform::finestre
