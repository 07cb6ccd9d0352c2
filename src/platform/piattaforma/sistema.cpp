#include "platform/sistema.h"

#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/identita.h"
#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {

std::string nome_locale_da_ambiente() {
  // The locale the process runs in, as the C library names it; a program that never chose one
  // runs in "C", which says nothing about the user, so the environment decides then.
  if (const char* attuale = std::setlocale(LC_MESSAGES, nullptr)) {
    const std::string_view nome = attuale;
    if (!nome.empty() && nome != "C" && nome != "POSIX" && !nome.starts_with("C.")) {
      return std::string(nome);
    }
  }
  for (const char* variabile : {"LANG", "LC_ALL"}) {
    const char* valore = std::getenv(variabile);
    if (valore && *valore) return valore;
  }
  return {};
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

std::filesystem::path percorso_eseguibile() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

std::string nome_locale_sistema() {
  return piattaforma::nome_locale_da_ambiente();
}

bool imposta_identita_applicazione() {
  return true;
}

void regola_memoria() {
  // glibc's default starting threshold, set by hand: a threshold set so never moves.
  constexpr int SOGLIA_MAPPATURA = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, SOGLIA_MAPPATURA);
}

std::filesystem::path cartella_dati_utente() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* casa = std::getenv("HOME");
  if (!casa || !*casa) return {};
  return std::filesystem::path(casa) / ".config";
}

std::filesystem::path cartella_cache_utente() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg) return xdg;
  const char* casa = std::getenv("HOME");
  if (!casa || !*casa) return {};
  return std::filesystem::path(casa) / ".cache";
}

}  // namespace vocara::platform
