// Is a Remote Desktop client in front? The class of its window, else the executable of its process.
#include "platform/desktop_remoto.h"

#include "platform/windows/desktop_remoto_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform {

bool attivo_client_desktop_remoto() {
  using namespace windows;
  desktop_remoto::Tabella t;
  t.finestra_primo_piano = [] { return finestra(GetForegroundWindow()); };
  t.nome_classe = [](Finestra f) {
    wchar_t classe[desktop_remoto::LUNGHEZZA_CLASSE] = {};
    const int n = GetClassNameW(hwnd(f), classe, desktop_remoto::LUNGHEZZA_CLASSE);
    return u16(std::wstring_view(classe, n > 0 ? n : 0));
  };
  t.processo_della_finestra = [](Finestra f) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd(f), &pid);
    return static_cast<std::uint32_t>(pid);
  };
  t.apri_processo_limitato = [](std::uint32_t pid) {
    return maniglia(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  };
  t.percorso_immagine = [](Maniglia processo) -> std::optional<std::u16string> {
    wchar_t percorso[desktop_remoto::LUNGHEZZA_PERCORSO] = {};
    DWORD lunghezza = desktop_remoto::LUNGHEZZA_PERCORSO;
    if (!QueryFullProcessImageNameW(handle(processo), 0, percorso, &lunghezza)) return std::nullopt;
    return u16(std::wstring_view(percorso, lunghezza));
  };
  t.chiudi = [](Maniglia m) { CloseHandle(handle(m)); };
  return desktop_remoto::attivo_client_desktop_remoto(t);
}

}  // namespace vocara::platform
