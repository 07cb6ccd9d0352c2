#include "platform/windows/testo_utf16.h"

namespace vocara::windows {

namespace {

constexpr char32_t SOSTITUTO = 0xFFFD;

void aggiungi_utf8(std::string& uscita, char32_t p) {
  if (p < 0x80) {
    uscita += static_cast<char>(p);
  } else if (p < 0x800) {
    uscita += static_cast<char>(0xC0 | (p >> 6));
    uscita += static_cast<char>(0x80 | (p & 0x3F));
  } else if (p < 0x10000) {
    uscita += static_cast<char>(0xE0 | (p >> 12));
    uscita += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
    uscita += static_cast<char>(0x80 | (p & 0x3F));
  } else {
    uscita += static_cast<char>(0xF0 | (p >> 18));
    uscita += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
    uscita += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
    uscita += static_cast<char>(0x80 | (p & 0x3F));
  }
}

// Length of the UTF-8 sequence at s[i] and its code point; 0 when it is invalid.
std::size_t leggi_utf8(std::string_view s, std::size_t i, char32_t& punto) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    punto = b0;
    return 1;
  }
  std::size_t n;
  char32_t minimo;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, minimo = 0x80, punto = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, minimo = 0x800, punto = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, minimo = 0x10000, punto = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    punto = (punto << 6) | (b & 0x3F);
  }
  if (punto < minimo || punto > 0x10FFFF || (punto >= 0xD800 && punto <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string da_utf16(std::u16string_view testo) {
  std::string uscita;
  uscita.reserve(testo.size());
  for (std::size_t i = 0; i < testo.size(); ++i) {
    const char16_t u = testo[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < testo.size() && testo[i + 1] >= 0xDC00 &&
        testo[i + 1] <= 0xDFFF) {
      aggiungi_utf8(uscita, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (testo[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      aggiungi_utf8(uscita, SOSTITUTO);
    } else {
      aggiungi_utf8(uscita, u);
    }
  }
  return uscita;
}

std::u16string a_utf16(std::string_view testo) {
  std::u16string uscita;
  uscita.reserve(testo.size());
  for (std::size_t i = 0; i < testo.size();) {
    char32_t p = 0;
    std::size_t n = leggi_utf8(testo, i, p);
    if (n == 0) {
      p = SOSTITUTO;
      n = 1;
    }
    if (p >= 0x10000) {
      uscita += static_cast<char16_t>(0xD800 + ((p - 0x10000) >> 10));
      uscita += static_cast<char16_t>(0xDC00 + ((p - 0x10000) & 0x3FF));
    } else {
      uscita += static_cast<char16_t>(p);
    }
    i += n;
  }
  return uscita;
}

std::string primi_caratteri(std::string_view testo, std::size_t massimo) {
  std::size_t i = 0;
  for (std::size_t contati = 0; i < testo.size() && contati < massimo; ++contati) {
    char32_t p;
    const std::size_t n = leggi_utf8(testo, i, p);
    i += n ? n : 1;
  }
  return std::string(testo.substr(0, i));
}

std::string minuscolo_ascii(std::string_view testo) {
  std::string r(testo);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

std::u16string minuscolo_ascii(std::u16string_view testo) {
  std::u16string r(testo);
  for (char16_t& c : r) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return r;
}

}  // namespace vocara::windows
