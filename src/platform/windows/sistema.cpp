// The executable's path, the data folders' parent, the interface language and the taskbar
// identity on Windows.
#include "platform/sistema.h"

#include <string>
#include <vector>

#include "platform/identita.h"
#include "platform/windows/lingua_logica.h"
#include "platform/windows/win32_comune.h"

#include <shobjidl.h>

namespace vocara::platform {

std::filesystem::path percorso_eseguibile() {
  // Long paths do not fit MAX_PATH: grow the buffer until the whole path fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path cartella_dati_utente() {
  const wchar_t* appdata = _wgetenv(L"APPDATA");
  if (!appdata || !*appdata) return {};
  return std::filesystem::path(appdata);
}

std::filesystem::path cartella_cache_utente() {
  const wchar_t* locale = _wgetenv(L"LOCALAPPDATA");
  if (!locale || !*locale) return {};
  return std::filesystem::path(locale);
}

bool imposta_identita_applicazione() {
  const std::wstring id(ID_APPLICAZIONE);
  return SUCCEEDED(SetCurrentProcessExplicitAppUserModelID(id.c_str()));
}

void regola_memoria() {
  // The Windows heap has no such threshold: nothing to set.
}

std::string nome_locale_sistema() {
  windows::lingua::Tabella t;
  t.lingua_interfaccia = [] { return static_cast<std::uint16_t>(GetUserDefaultUILanguage()); };
  t.nome_locale = [](std::uint32_t lcid) -> std::optional<std::u16string> {
    wchar_t nome[LOCALE_NAME_MAX_LENGTH] = {};
    const int n = LCIDToLocaleName(lcid, nome, LOCALE_NAME_MAX_LENGTH, 0);
    if (n <= 1) return std::nullopt;
    return windows::u16(std::wstring_view(nome, n - 1));
  };
  return windows::lingua::nome_locale_sistema(t);
}

}  // namespace vocara::platform
