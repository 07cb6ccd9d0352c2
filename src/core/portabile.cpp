#include "core/portabile.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#else
#include <locale.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <initializer_list>
#endif

namespace vocara::portabile {

#ifdef _WIN32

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

#else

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

#endif

}  // namespace vocara::portabile
