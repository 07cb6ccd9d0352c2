#include "core/file_atomico.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "core/portabile.h"
#include "core/utf8.h"

namespace vocara::file {

namespace {

constexpr std::string_view SUFFISSO_TEMPORANEO = ".tmp";

std::filesystem::path percorso_temporaneo(const std::filesystem::path& finale) {
  static thread_local std::mt19937_64 caso{std::random_device{}()};
  // Appended to the path itself: the name never goes through a narrow string, which on Windows
  // would not come back as the same name (see core/testo_percorso.h).
  std::filesystem::path tmp = finale;
  tmp += std::string(SUFFISSO_TEMPORANEO) + std::to_string(caso() % 1000000000ULL);
  return tmp;
}

}  // namespace

void scrivi_atomico(const std::filesystem::path& percorso, std::string_view contenuto,
                    unsigned permessi, Durata durata) {
  const auto tmp = percorso_temporaneo(percorso);
  portabile::scrivi_nuovo(tmp, contenuto, permessi, durata == Durata::persistente);
  try {
    portabile::sostituisci(tmp, percorso);
  } catch (...) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    throw;
  }
}

std::optional<std::string> leggi_testo(const std::filesystem::path& percorso) {
  std::optional<std::string> s = portabile::leggi_file(percorso);
  if (s && s->starts_with("\xEF\xBB\xBF")) s->erase(0, 3);
  return s;
}

bool e_copia_temporanea(std::string_view nome) {
  const auto pos = nome.rfind(SUFFISSO_TEMPORANEO);
  if (pos == std::string_view::npos || pos == 0) return false;
  const std::string_view cifre = nome.substr(pos + SUFFISSO_TEMPORANEO.size());
  return !cifre.empty() &&
         std::all_of(cifre.begin(), cifre.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::filesystem::path> rimuovi_copie_temporanee(
    const std::filesystem::path& cartella, const std::function<bool(std::string_view)>& nostro) {
  std::vector<std::filesystem::path> rimossi;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(cartella, ec), fine; !ec && it != fine;
       it.increment(ec)) {
    const auto& voce = *it;
    std::error_code ec_voce;
    if (!voce.is_regular_file(ec_voce) || voce.is_symlink(ec_voce)) continue;
    const std::string nome = voce.path().filename().string();
    if (!e_copia_temporanea(nome)) continue;
    if (!nostro || !nostro(std::string_view(nome).substr(0, nome.rfind(SUFFISSO_TEMPORANEO))))
      continue;
    if (std::filesystem::remove(voce.path(), ec_voce)) rimossi.push_back(voce.path());
  }
  return rimossi;
}

}  // namespace vocara::file
