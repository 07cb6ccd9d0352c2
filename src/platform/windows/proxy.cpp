// The user's proxy setting on Windows, as Internet Options keeps it (WinHTTP reads the same).
#include "platform/proxy.h"

#include "platform/windows/proxy_logica.h"
#include "platform/windows/win32_comune.h"

#include <winhttp.h>

namespace vocara::platform {

namespace {

std::u16string prendi(LPWSTR testo) {
  if (!testo) return {};
  std::u16string copia = windows::u16(testo);
  GlobalFree(testo);
  return copia;
}

}  // namespace

std::optional<std::string> proxy_sistema(const std::string& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG grezza{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&grezza)) return std::nullopt;
  windows::proxy::Impostazione impostazione;
  impostazione.rileva_automaticamente = grezza.fAutoDetect != FALSE;
  impostazione.script_automatico = prendi(grezza.lpszAutoConfigUrl);
  impostazione.proxy = prendi(grezza.lpszProxy);
  impostazione.eccezioni = prendi(grezza.lpszProxyBypass);
  return windows::proxy::proxy_per(impostazione, url);
}

}  // namespace vocara::platform
