// Start at login on Windows: the value "Vocara" in HKEY_CURRENT_USER's Run key.
#include "platform/avvio.h"

#include "platform/sistema.h"
#include "platform/windows/avvio_logica.h"
#include "platform/windows/win32_comune.h"

namespace vocara::platform {

namespace {

windows::avvio::Tabella tabella_registro() {
  using namespace windows;
  static const std::wstring chiave_run = largo(avvio::CHIAVE_RUN);
  avvio::Tabella t;
  t.apri_lettura = [](Maniglia& chiave) {
    HKEY k = nullptr;
    const LSTATUS e = RegOpenKeyExW(HKEY_CURRENT_USER, chiave_run.c_str(), 0, KEY_QUERY_VALUE, &k);
    chiave = reinterpret_cast<Maniglia>(k);
    return static_cast<std::int32_t>(e);
  };
  t.apri_scrittura = [](Maniglia& chiave) {
    HKEY k = nullptr;
    const LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, chiave_run.c_str(), 0, nullptr, 0,
                                      KEY_SET_VALUE, nullptr, &k, nullptr);
    chiave = reinterpret_cast<Maniglia>(k);
    return static_cast<std::int32_t>(e);
  };
  t.interroga = [](Maniglia chiave, std::u16string_view nome) {
    const std::wstring n = largo(nome);
    return static_cast<std::int32_t>(RegQueryValueExW(reinterpret_cast<HKEY>(chiave), n.c_str(),
                                                      nullptr, nullptr, nullptr, nullptr));
  };
  t.scrivi = [](Maniglia chiave, std::u16string_view nome, std::u16string_view dati) {
    const std::wstring n = largo(nome);
    const std::wstring d = largo(dati);
    return static_cast<std::int32_t>(
        RegSetValueExW(reinterpret_cast<HKEY>(chiave), n.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(d.c_str()),
                       static_cast<DWORD>((d.size() + 1) * sizeof(wchar_t))));
  };
  t.cancella = [](Maniglia chiave, std::u16string_view nome) {
    const std::wstring n = largo(nome);
    return static_cast<std::int32_t>(RegDeleteValueW(reinterpret_cast<HKEY>(chiave), n.c_str()));
  };
  t.chiudi = [](Maniglia chiave) { RegCloseKey(reinterpret_cast<HKEY>(chiave)); };
  return t;
}

}  // namespace

bool leggi_avvio_automatico() {
  return windows::avvio::leggi_avvio_automatico(tabella_registro(), windows::a_utf16(NOME_AVVIO));
}

void imposta_avvio_automatico(bool attiva) {
  const std::u16string comando =
      windows::avvio::comando_avvio(windows::u16(percorso_eseguibile().wstring()));
  windows::avvio::imposta_avvio_automatico(tabella_registro(), windows::a_utf16(NOME_AVVIO), attiva,
                                           comando);
}

}  // namespace vocara::platform
