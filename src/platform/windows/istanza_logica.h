#pragma once
// The single-instance marker on Windows: a named mutex, created without initial ownership, whose
// handle is never closed, so the name exists exactly as long as the process lives.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/windows/tipi_win32.h"

namespace vocara::windows::istanza {

inline constexpr std::u16string_view NOME_MUTEX = u"Vocara_istanza_unica";
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS_CODICE = 183;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED_CODICE = 5;

struct Tabella {
  // CreateMutexW(nullptr, FALSE, nome) and GetLastError read right after it.
  std::function<std::pair<Maniglia, std::uint32_t>(std::u16string_view nome)> crea_mutex;
};

// True when another copy already holds the name. A copy running with other rights (as
// administrator) makes the creation fail with "access denied": that copy is running too, and two
// copies would paste every dictation twice. Any other failure lets this copy start.
bool istanza_gia_attiva(const Tabella& t);

}  // namespace vocara::windows::istanza
