// The single-instance marker on Windows: the named mutex.
#include "platform/istanza.h"

#include "platform/windows/istanza_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform {

bool istanza_gia_attiva() {
  using namespace windows;
  const istanza::Tabella t{[](std::u16string_view nome) {
    const std::wstring n = largo(nome);
    // Never closed: the name exists exactly as long as this process.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, n.c_str());
    const DWORD errore = GetLastError();
    return std::pair{maniglia(mutex), static_cast<std::uint32_t>(errore)};
  }};
  return istanza::istanza_gia_attiva(t);
}

void rilascia_istanza() noexcept {}

}  // namespace vocara::platform
