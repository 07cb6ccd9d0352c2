// The Windows program that receives the dictation in the Wine checks (scripts/e2e/wine.sh): a
// window with a classic edit control, like Notepad's, that keeps the focus and writes its whole
// text, as UTF-8, to a file after every change (replaced atomically, so a reader never sees half).
//
//   bersaglio.exe FILE_TESTO
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring file_testo;
HWND campo = nullptr;

void salva() {
  const int n = GetWindowTextLengthW(campo);
  std::wstring testo(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(campo, testo.data(), n + 1);
  testo.resize(static_cast<std::size_t>(n));
  const int byte = WideCharToMultiByte(CP_UTF8, 0, testo.data(), n, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(byte), '\0');
  WideCharToMultiByte(CP_UTF8, 0, testo.data(), n, utf8.data(), byte, nullptr, nullptr);
  const std::wstring temporaneo = file_testo + L".tmp";
  if (FILE* f = _wfopen(temporaneo.c_str(), L"wb")) {
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
    MoveFileExW(temporaneo.c_str(), file_testo.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

LRESULT CALLBACK procedura(HWND finestra, UINT messaggio, WPARAM w, LPARAM l) {
  switch (messaggio) {
    case WM_CREATE:
      campo = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, 0,
                              0, 600, 300, finestra, nullptr, nullptr, nullptr);
      return 0;
    case WM_COMMAND:
      if (HIWORD(w) == EN_CHANGE) salva();
      return 0;
    case WM_SETFOCUS: SetFocus(campo); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcW(finestra, messaggio, w, l);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc != 2) return 2;
  file_testo = argv[1];
  WNDCLASSW classe{};
  classe.lpfnWndProc = procedura;
  classe.hInstance = GetModuleHandleW(nullptr);
  classe.lpszClassName = L"VocaraBersaglio";
  RegisterClassW(&classe);
  HWND finestra = CreateWindowExW(0, L"VocaraBersaglio", L"Bersaglio", WS_OVERLAPPEDWINDOW, 300,
                                  200, 600, 300, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(finestra, SW_SHOW);
  SetForegroundWindow(finestra);
  SetFocus(campo);
  salva();
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
