#pragma once
// Start at login on Windows: a REG_SZ value "Vocara" in HKEY_CURRENT_USER's Run key whose data is
// the executable's full path in double quotes followed by --tray.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/windows/tipi_win32.h"

namespace vocara::windows::avvio {

inline constexpr std::u16string_view CHIAVE_RUN =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::u16string_view NOME_AVVIO_AUTOMATICO = u"Vocara";

inline constexpr std::int32_t ERROR_SUCCESS_CODICE = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND_CODICE = 2;

// Each call answers a Win32 error code (0 for success), as the registry functions do.
struct Tabella {
  // RegOpenKeyExW(HKEY_CURRENT_USER, CHIAVE_RUN, KEY_QUERY_VALUE).
  std::function<std::int32_t(Maniglia& chiave)> apri_lettura;
  // RegCreateKeyExW(HKEY_CURRENT_USER, CHIAVE_RUN, KEY_SET_VALUE): opens the key, or creates it
  // on a profile that never had one.
  std::function<std::int32_t(Maniglia& chiave)> apri_scrittura;
  std::function<std::int32_t(Maniglia, std::u16string_view nome)> interroga;  // RegQueryValueExW
  std::function<std::int32_t(Maniglia, std::u16string_view nome, std::u16string_view dati)>
      scrivi;                                                                // RegSetValueExW
  std::function<std::int32_t(Maniglia, std::u16string_view nome)> cancella;  // RegDeleteValueW
  std::function<void(Maniglia)> chiudi;                                      // RegCloseKey
};

// "\"<eseguibile>\" --tray". A Windows path cannot hold a double quote, so quoting it is enough.
std::u16string comando_avvio(std::u16string_view eseguibile);

// True when the value can be read, whatever it holds; false when the key or the value cannot.
bool leggi_avvio_automatico(const Tabella& t, std::u16string_view nome) noexcept;

// On: writes the value, replacing any previous one. Off: deletes it; a missing value is no
// failure. Other failures throw std::runtime_error with the Win32 error code.
void imposta_avvio_automatico(const Tabella& t, std::u16string_view nome, bool attiva,
                              std::u16string_view comando);

}  // namespace vocara::windows::avvio
