#include "core/portabile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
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
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 07777) == 0600) return;
  std::error_code ec;
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::replace | std::filesystem::perm_options::nofollow, ec);
}

bool stringi_cartella(const std::filesystem::path& cartella) {
  struct stat st {};
  if (::lstat(cartella.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) == 0) return true;
  return ::chmod(cartella.c_str(), st.st_mode & 0700) == 0;
}

std::optional<std::string> leggi_file(const std::filesystem::path& percorso) {
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> contenuto;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string s;
    s.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        contenuto = std::move(s);
        break;
      }
      s.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return contenuto;
}

std::FILE* apri_file(const std::filesystem::path& percorso, const char* modo) {
  return std::fopen(percorso.c_str(), modo);
}

std::FILE* crea_file_esclusivo(const std::filesystem::path& percorso) {
  // O_EXCL with O_CREAT never follows a link at the name; O_NOFOLLOW says so once more.
  const int fd =
      ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int e = errno;
    ::close(fd);
    ::unlink(percorso.c_str());
    errno = e;
  }
  return f;
}

std::FILE* apri_file_proprio(const std::filesystem::path& percorso) {
  const int fd = ::open(percorso.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  // Checked on what was opened, not on the name, which could change hands in between.
  struct stat st {};
  const bool proprio = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       (st.st_mode & 022) == 0;
  std::FILE* f = proprio ? ::fdopen(fd, "rb") : nullptr;
  if (!f) {
    ::close(fd);
    errno = proprio ? errno : EPERM;
  }
  return f;
}

bool attendi_socket(Socket s, bool scrittura, int attesa_ms) {
  const auto fine = std::chrono::steady_clock::now() + std::chrono::milliseconds(attesa_ms);
  for (;;) {
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
        fine - std::chrono::steady_clock::now());
    pollfd p{s, static_cast<short>(scrittura ? POLLOUT : POLLIN), 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(resto.count(), 0)));
    if (n >= 0) return n > 0;
    if (errno != EINTR) return false;
  }
}

int riposiziona(std::FILE* f, std::int64_t posizione, int origine) {
  return ::fseeko(f, static_cast<off_t>(posizione), origine);
}

std::tm ora_locale(std::time_t istante) {
  std::tm tm{};
  localtime_r(&istante, &tm);
  return tm;
}

namespace {

// The C library's Unicode tables (the C.UTF-8 locale), independent of the user's own locale.
locale_t locale_unicode() {
  static const locale_t loc = [] {
    for (const char* nome : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (locale_t l = newlocale(LC_CTYPE_MASK, nome, static_cast<locale_t>(nullptr))) return l;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return loc;
}

bool fuori_tabelle(locale_t l, char32_t p) {
  return !l || p > static_cast<char32_t>(WCHAR_MAX);
}

}  // namespace

char32_t maiuscola(char32_t p) {
  const locale_t l = locale_unicode();
  if (fuori_tabelle(l, p)) return p;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(p), l));
}
char32_t minuscola(char32_t p) {
  const locale_t l = locale_unicode();
  if (fuori_tabelle(l, p)) return p;
  return static_cast<char32_t>(towlower_l(static_cast<wint_t>(p), l));
}
bool e_minuscola(char32_t p) {
  const locale_t l = locale_unicode();
  if (fuori_tabelle(l, p)) return false;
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

std::FILE* apri_file(const std::filesystem::path& percorso, const char* modo) {
  const std::wstring modo_largo(modo, modo + std::char_traits<char>::length(modo));
  return ::_wfopen(percorso.c_str(), modo_largo.c_str());
}

std::FILE* crea_file_esclusivo(const std::filesystem::path& percorso) {
  // CREATE_NEW fails on any existing name, a link included, instead of opening its target.
  HANDLE h = CreateFileW(percorso.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EACCES;
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    DeleteFileW(percorso.c_str());
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "wb");
  if (!f) {
    _close(fd);
    DeleteFileW(percorso.c_str());
  }
  return f;
}

std::FILE* apri_file_proprio(const std::filesystem::path& percorso) {
  // Opened without following a reparse point, then checked on the handle: a plain file.
  HANDLE h = CreateFileW(percorso.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = ENOENT;
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool semplice =
      GetFileInformationByHandle(h, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  const int fd =
      semplice ? _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY) : -1;
  if (fd < 0) {
    CloseHandle(h);
    errno = EPERM;
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, "rb");
  if (!f) _close(fd);
  return f;
}

bool attendi_socket(Socket s, bool scrittura, int attesa_ms) {
  WSAPOLLFD p{s, static_cast<SHORT>(scrittura ? POLLOUT : POLLIN), 0};
  return WSAPoll(&p, 1, attesa_ms) > 0;
}

bool stringi_cartella(const std::filesystem::path& cartella) {
  std::error_code ec;
  return std::filesystem::is_directory(cartella, ec);
}

std::optional<std::string> leggi_file(const std::filesystem::path& percorso) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(percorso, ec)))
    return std::nullopt;
  std::ifstream f(percorso, std::ios::binary);
  if (!f) return std::nullopt;
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) return std::nullopt;
  return s;
}

int riposiziona(std::FILE* f, std::int64_t posizione, int origine) {
  return ::_fseeki64(f, static_cast<__int64>(posizione), origine);
}

std::tm ora_locale(std::time_t istante) {
  std::tm tm{};
  localtime_s(&tm, &istante);
  return tm;
}

namespace {

std::wstring unita(char32_t p) {
  if (p < 0x10000) return std::wstring(1, static_cast<wchar_t>(p));
  const char32_t v = p - 0x10000;
  return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
}

// The invariant locale's mapping: the same for every user, as the C.UTF-8 tables are on Linux.
char32_t mappa(char32_t p, DWORD come) {
  if (p > 0x10FFFF || (p >= 0xD800 && p <= 0xDFFF)) return p;
  const std::wstring da = unita(p);
  wchar_t a[4] = {};
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, come, da.data(), static_cast<int>(da.size()),
                              a, 4, nullptr, nullptr, 0);
  if (n == 1) return a[0];
  if (n == 2 && a[0] >= 0xD800 && a[0] <= 0xDBFF && a[1] >= 0xDC00 && a[1] <= 0xDFFF) {
    return 0x10000 + ((static_cast<char32_t>(a[0]) - 0xD800) << 10) + (a[1] - 0xDC00);
  }
  return p;  // a mapping to several characters (German sharp s upper-cased) is not one letter
}

}  // namespace

char32_t maiuscola(char32_t p) {
  return mappa(p, LCMAP_UPPERCASE);
}
char32_t minuscola(char32_t p) {
  return mappa(p, LCMAP_LOWERCASE);
}
bool e_minuscola(char32_t p) {
  if (p > 0x10FFFF || (p >= 0xD800 && p <= 0xDFFF)) return false;
  const std::wstring u = unita(p);
  WORD tipo[2] = {};
  return GetStringTypeW(CT_CTYPE1, u.data(), static_cast<int>(u.size()), tipo) &&
         (tipo[0] & C1_LOWER) != 0;
}

#endif

}  // namespace vocara::portabile
