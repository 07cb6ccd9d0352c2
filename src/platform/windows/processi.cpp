// Starting other programs on Windows: CreateProcessW with the program's path given apart and an
// argument list quoted so that every argument arrives as it was given; no handles are inherited.
#include "platform/processi.h"

#include <cstdlib>
#include <system_error>

#include "platform/windows/processi_logica.h"
#include "platform/windows/win32_comune.h"

#include <shellapi.h>

namespace vocara::platform {

namespace {

bool e_file(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::optional<std::filesystem::path> trova_programma(const std::string& nome) {
  if (nome.empty()) return std::nullopt;
  const std::filesystem::path richiesto(windows::largo(nome));
  if (richiesto.has_parent_path()) {
    return e_file(richiesto) ? std::optional(richiesto) : std::nullopt;
  }
  // The search path only: never the current folder, where anything may have been dropped.
  const wchar_t* path = _wgetenv(L"PATH");
  if (!path) return std::nullopt;
  const std::wstring cartelle = path;
  const bool ha_estensione = richiesto.has_extension();
  for (std::size_t inizio = 0; inizio <= cartelle.size();) {
    const std::size_t fine = std::min(cartelle.find(L';', inizio), cartelle.size());
    const std::wstring cartella = cartelle.substr(inizio, fine - inizio);
    inizio = fine + 1;
    if (cartella.empty()) continue;
    for (const wchar_t* estensione : {L"", L".exe", L".com"}) {
      if (ha_estensione != (*estensione == L'\0')) continue;
      std::filesystem::path candidato = std::filesystem::path(cartella) / richiesto;
      candidato += estensione;
      if (e_file(candidato)) return candidato;
    }
  }
  return std::nullopt;
}

void avvia_distaccato(const std::string& programma, const std::vector<std::string>& argomenti) {
  const auto percorso = trova_programma(programma);
  if (!percorso) {
    throw std::system_error(ERROR_FILE_NOT_FOUND, std::system_category(),
                            "Impossibile avviare " + programma);
  }
  std::vector<std::u16string> args;
  for (const auto& a : argomenti) args.push_back(windows::a_utf16(a));
  const std::wstring applicazione = percorso->wstring();
  std::wstring riga =
      windows::largo(windows::processi::riga_di_comando(windows::u16(applicazione), args));
  STARTUPINFOW avvio{};
  avvio.cb = sizeof avvio;
  PROCESS_INFORMATION processo{};
  if (!CreateProcessW(applicazione.c_str(), riga.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &avvio,
                      &processo)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "Impossibile avviare " + programma);
  }
  CloseHandle(processo.hThread);
  CloseHandle(processo.hProcess);
}

bool apri_nel_browser(const std::string& indirizzo) noexcept {
  try {
    if (!windows::processi::indirizzo_web(indirizzo)) return false;
    windows::ComDelThread com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring url = windows::largo(indirizzo);
    const auto esito = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return esito > 32;
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::platform
