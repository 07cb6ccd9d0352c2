#include "core/file_atomico.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "core/portabile.h"
#include "core/utf8.h"

namespace vocara::file {

namespace {

std::filesystem::path percorso_temporaneo(const std::filesystem::path& finale) {
  static thread_local std::mt19937_64 caso{std::random_device{}()};
  auto nome = finale.filename().string() + ".tmp" + std::to_string(caso() % 1000000000ULL);
  return finale.parent_path() / nome;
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
  std::ifstream f(percorso, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream buf;
  buf << f.rdbuf();
  if (f.bad()) return std::nullopt;
  std::string s = std::move(buf).str();
  if (s.starts_with("\xEF\xBB\xBF")) s.erase(0, 3);
  return s;
}

}  // namespace vocara::file
