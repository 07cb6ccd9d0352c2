#include "core/file_atomico.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "core/utf8.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vocara::file {

namespace {

std::filesystem::path percorso_temporaneo(const std::filesystem::path& finale) {
  static thread_local std::mt19937_64 caso{std::random_device{}()};
  auto nome = finale.filename().string() + ".tmp" + std::to_string(caso() % 1000000000ULL);
  return finale.parent_path() / nome;
}

[[noreturn]] void fallisci(const std::string& cosa, const std::filesystem::path& p) {
  throw std::system_error(errno, std::generic_category(), cosa + " " + p.string());
}

}  // namespace

void scrivi_atomico(const std::filesystem::path& percorso, std::string_view contenuto,
                    unsigned permessi, Durata durata) {
  const auto tmp = percorso_temporaneo(percorso);
#ifndef _WIN32
  const int fd =
      ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permessi));
  if (fd < 0) fallisci("cannot create", tmp);
  std::size_t scritti = 0;
  while (scritti < contenuto.size()) {
    const ssize_t n = ::write(fd, contenuto.data() + scritti, contenuto.size() - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = e;
      fallisci("cannot write", tmp);
    }
    scritti += static_cast<std::size_t>(n);
  }
  if ((durata == Durata::persistente && ::fsync(fd) != 0) || ::close(fd) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    fallisci("cannot flush", tmp);
  }
  if (::rename(tmp.c_str(), percorso.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    fallisci("cannot replace", percorso);
  }
#else
  (void)permessi;
  (void)durata;
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) fallisci("cannot create", tmp);
    f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
    f.flush();
    if (!f) {
      f.close();
      std::error_code ignora;
      std::filesystem::remove(tmp, ignora);
      fallisci("cannot write", tmp);
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, percorso, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    fallisci("cannot replace", percorso);
  }
#endif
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
