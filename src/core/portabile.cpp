#include "core/portabile.h"

#include <cerrno>
#include <cwctype>
#include <fstream>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vocara::portabile {

namespace {

[[noreturn]] void fallisci(int numero, const std::string& cosa, const std::filesystem::path& p) {
  throw std::system_error(numero, std::generic_category(), cosa + " " + p.string());
}

}  // namespace

#ifndef _WIN32

void scrivi_nuovo(const std::filesystem::path& percorso, std::string_view contenuto,
                  unsigned permessi, bool sincronizza) {
  const int fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        static_cast<mode_t>(permessi));
  if (fd < 0) fallisci(errno, "cannot create", percorso);
  const auto abbandona = [&](const char* cosa) {
    const int e = errno;
    ::close(fd);
    ::unlink(percorso.c_str());
    fallisci(e, cosa, percorso);
  };
  std::size_t scritti = 0;
  while (scritti < contenuto.size()) {
    const ssize_t n = ::write(fd, contenuto.data() + scritti, contenuto.size() - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      abbandona("cannot write");
    }
    scritti += static_cast<std::size_t>(n);
  }
  if (sincronizza && ::fsync(fd) != 0) abbandona("cannot flush");
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(percorso.c_str());
    fallisci(e, "cannot flush", percorso);
  }
}

void sostituisci(const std::filesystem::path& da, const std::filesystem::path& a) {
  if (::rename(da.c_str(), a.c_str()) != 0) fallisci(errno, "cannot replace", a);
}

bool crea_cartella_privata(const std::filesystem::path& cartella) {
  std::error_code ec;
  return ::mkdir(cartella.c_str(), 0700) == 0 || std::filesystem::is_directory(cartella, ec);
}

void rendi_privato(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
}

int riposiziona(std::FILE* f, std::int64_t posizione, int origine) {
  return ::fseeko(f, static_cast<off_t>(posizione), origine);
}

namespace {
// The C.UTF-8 locale's tables, independent of the user's own locale. Without such a locale
// nothing beyond ASCII changes case.
locale_t locale_unicode() {
  static const locale_t loc = [] {
    for (const char* nome : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (locale_t l = newlocale(LC_CTYPE_MASK, nome, static_cast<locale_t>(nullptr))) return l;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return loc;
}
}  // namespace

char32_t maiuscola_unicode(char32_t p) {
  locale_t l = locale_unicode();
  if (!l || p > static_cast<char32_t>(WCHAR_MAX)) return p;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(p), l));
}

char32_t minuscola_unicode(char32_t p) {
  locale_t l = locale_unicode();
  if (!l || p > static_cast<char32_t>(WCHAR_MAX)) return p;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(p), l));
}

bool e_minuscola_unicode(char32_t p) {
  locale_t l = locale_unicode();
  if (!l || p > static_cast<char32_t>(WCHAR_MAX)) return false;
  return iswlower_l(static_cast<wint_t>(p), l) != 0;
}

#else

void scrivi_nuovo(const std::filesystem::path& percorso, std::string_view contenuto, unsigned,
                  bool) {
  // ofstream's flush hands the bytes to the system; Windows has no cheaper step in between.
  std::ofstream f(percorso, std::ios::binary | std::ios::trunc);
  if (!f) fallisci(errno, "cannot create", percorso);
  f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  f.flush();
  if (!f) {
    const int e = errno;
    f.close();
    std::error_code ignora;
    std::filesystem::remove(percorso, ignora);
    fallisci(e, "cannot write", percorso);
  }
}

void sostituisci(const std::filesystem::path& da, const std::filesystem::path& a) {
  std::error_code ec;
  std::filesystem::rename(da, a, ec);
  if (ec) fallisci(ec.value(), "cannot replace", a);
}

bool crea_cartella_privata(const std::filesystem::path& cartella) {
  std::error_code ec;
  std::filesystem::create_directory(cartella, ec);
  return std::filesystem::is_directory(cartella, ec);
}

void rendi_privato(const std::filesystem::path&) {}

int riposiziona(std::FILE* f, std::int64_t posizione, int origine) {
  return ::_fseeki64(f, static_cast<__int64>(posizione), origine);
}

// The C runtime's tables work on UTF-16 units: code points beyond them keep their case.
char32_t maiuscola_unicode(char32_t p) {
  return p > 0xFFFF ? p : static_cast<char32_t>(std::towupper(static_cast<wint_t>(p)));
}

char32_t minuscola_unicode(char32_t p) {
  return p > 0xFFFF ? p : static_cast<char32_t>(std::towlower(static_cast<wint_t>(p)));
}

bool e_minuscola_unicode(char32_t p) {
  return p <= 0xFFFF && std::iswlower(static_cast<wint_t>(p)) != 0;
}

#endif

}  // namespace vocara::portabile
