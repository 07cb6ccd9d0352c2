// Pasting on Windows: the clipboard as Unicode text, then Ctrl+V through SendInput, unless the
// window in front would ignore it.
#include "platform/inject.h"

#include <cstring>
#include <stdexcept>
#include <thread>

#include "platform/windows/inject_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform {

namespace {

using namespace windows;

// Another program may hold the clipboard for a moment (a clipboard manager reading it).
constexpr int TENTATIVI_APPUNTI = 10;
constexpr DWORD PAUSA_APPUNTI_MS = 20;

[[noreturn]] void fallisci_appunti(const char* cosa) {
  throw std::runtime_error(std::string("Appunti: ") + cosa + " (errore Windows " +
                           std::to_string(GetLastError()) + ")");
}

// A clipboard opened without an owner window cannot take data reliably, so a message-only window
// owns it for the call. The data stays on the clipboard after that window is gone.
void metti_negli_appunti(const std::u16string& testo) {
  const HWND proprietario = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, nullptr, nullptr);
  if (!proprietario) fallisci_appunti("impossibile creare la finestra proprietaria");
  struct Distruggi {
    HWND h;
    ~Distruggi() { DestroyWindow(h); }
  } distruggi{proprietario};

  bool aperti = false;
  for (int i = 0; i < TENTATIVI_APPUNTI && !aperti; ++i) {
    aperti = OpenClipboard(proprietario) != FALSE;
    if (!aperti) Sleep(PAUSA_APPUNTI_MS);
  }
  if (!aperti) fallisci_appunti("impossibile aprire gli appunti");
  struct Chiudi {
    ~Chiudi() { CloseClipboard(); }
  } chiudi;

  if (!EmptyClipboard()) fallisci_appunti("impossibile svuotare gli appunti");
  const std::size_t byte = (testo.size() + 1) * sizeof(char16_t);
  const HGLOBAL memoria = GlobalAlloc(GMEM_MOVEABLE, byte);
  if (!memoria) fallisci_appunti("memoria esaurita");
  void* dati = GlobalLock(memoria);
  if (!dati) {
    GlobalFree(memoria);
    fallisci_appunti("impossibile bloccare la memoria");
  }
  std::memcpy(dati, testo.c_str(), byte);
  GlobalUnlock(memoria);
  if (!SetClipboardData(CF_UNICODETEXT, memoria)) {
    GlobalFree(memoria);  // still ours: the clipboard did not take it
    fallisci_appunti("impossibile scrivere negli appunti");
  }
}

std::optional<bool> elevato(Maniglia processo) {
  inject::TabellaToken t;
  t.apri_token = [](Maniglia p) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(handle(p), TOKEN_QUERY, &token)) return Maniglia{0};
    return maniglia(token);
  };
  t.elevazione = [](Maniglia token) -> std::optional<std::uint32_t> {
    TOKEN_ELEVATION elevazione{};
    DWORD lunghezza = 0;
    if (!GetTokenInformation(handle(token), TokenElevation, &elevazione, sizeof elevazione,
                             &lunghezza)) {
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(elevazione.TokenIsElevated);
  };
  t.chiudi = [](Maniglia m) { CloseHandle(handle(m)); };
  return inject::processo_elevato(t, processo);
}

inject::Tabella tabella() {
  inject::Tabella t;
  t.stato_tasto = [](int vk) { return static_cast<std::int16_t>(GetAsyncKeyState(vk)); };
  // SendInput rather than keybd_event: it says whether the event went into the input stream.
  t.evento_tasto = [](int vk, std::uint32_t flag) {
    INPUT ingresso{};
    ingresso.type = INPUT_KEYBOARD;
    ingresso.ki.wVk = static_cast<WORD>(vk);
    ingresso.ki.dwFlags = flag;
    return SendInput(1, &ingresso, sizeof ingresso) == 1;
  };
  t.dormi = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  t.adesso = [] { return std::chrono::steady_clock::now(); };
  t.copia_appunti = metti_negli_appunti;
  t.finestra_primo_piano = [] { return finestra(GetForegroundWindow()); };
  t.processo_della_finestra = [](Finestra f) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd(f), &pid);
    return static_cast<std::uint32_t>(pid);
  };
  t.apri_processo_limitato = [](std::uint32_t pid) {
    return maniglia(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  };
  t.processo_elevato = elevato;
  t.processo_corrente = [] { return maniglia(GetCurrentProcess()); };
  t.chiudi = [](Maniglia m) { CloseHandle(handle(m)); };
  return t;
}

}  // namespace

EsitoScrittura scrivi_testo(const std::string& testo) {
  // The clipboard is written first: a refused Ctrl+V leaves the text there.
  return inject::scrivi_testo(tabella(), testo) ? EsitoScrittura::incollato
                                                : EsitoScrittura::negli_appunti;
}

bool annulla() {
  return inject::annulla(tabella());
}

bool copia_appunti(const std::string& testo) {
  try {
    metti_negli_appunti(a_utf16(testo));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::platform
