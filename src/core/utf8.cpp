#include "core/utf8.h"

#include "core/portabile.h"

namespace vocara::utf8 {

namespace {

// Length of the sequence that starts at s[i] and its code point, or 0 when it is invalid.
std::size_t leggi_uno(std::string_view s, std::size_t i, char32_t& punto) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    punto = b0;
    return 1;
  }
  std::size_t n;
  char32_t minimo;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    punto = b0 & 0x1F;
    minimo = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    punto = b0 & 0x0F;
    minimo = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    punto = b0 & 0x07;
    minimo = 0x10000;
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

void aggiungi(std::string& u, char32_t p) {
  if (p > 0x10FFFF || (p >= 0xD800 && p <= 0xDFFF)) p = SOSTITUTO;
  if (p < 0x80) {
    u += static_cast<char>(p);
  } else if (p < 0x800) {
    u += static_cast<char>(0xC0 | (p >> 6));
    u += static_cast<char>(0x80 | (p & 0x3F));
  } else if (p < 0x10000) {
    u += static_cast<char>(0xE0 | (p >> 12));
    u += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
    u += static_cast<char>(0x80 | (p & 0x3F));
  } else {
    u += static_cast<char>(0xF0 | (p >> 18));
    u += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
    u += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
    u += static_cast<char>(0x80 | (p & 0x3F));
  }
}

std::u32string decodifica(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    char32_t p;
    const std::size_t n = leggi_uno(s, i, p);
    if (n == 0) {
      out += SOSTITUTO;
      ++i;
    } else {
      out += p;
      i += n;
    }
  }
  return out;
}

std::string codifica(std::u32string_view punti) {
  std::string out;
  out.reserve(punti.size());
  for (char32_t p : punti) aggiungi(out, p);
  return out;
}

bool valido(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t p;
    const std::size_t n = leggi_uno(s, i, p);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ripara(std::string_view s) {
  if (valido(s)) return std::string(s);
  return codifica(decodifica(s));
}

std::size_t lunghezza(std::string_view s) {
  std::size_t conta = 0;
  for (std::size_t i = 0; i < s.size(); ++conta) {
    char32_t p;
    const std::size_t n = leggi_uno(s, i, p);
    i += n == 0 ? 1 : n;
  }
  return conta;
}

char32_t maiuscola(char32_t p) {
  if (p < 0x80) return (p >= U'a' && p <= U'z') ? p - 32 : p;
  return portabile::maiuscola(p);
}

char32_t minuscola(char32_t p) {
  if (p < 0x80) return (p >= U'A' && p <= U'Z') ? p + 32 : p;
  return portabile::minuscola(p);
}

bool e_minuscola(char32_t p) {
  if (p < 0x80) return p >= U'a' && p <= U'z';
  return portabile::e_minuscola(p);
}

std::string in_minuscolo(std::string_view s) {
  std::u32string punti = decodifica(s);
  for (char32_t& p : punti) p = minuscola(p);
  return codifica(punti);
}

std::string in_maiuscolo(std::string_view s) {
  std::u32string punti = decodifica(s);
  for (char32_t& p : punti) p = maiuscola(p);
  return codifica(punti);
}

bool e_spazio(char32_t p) {
  switch (p) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return (p >= 0x1C && p <= 0x1F) || (p >= 0x2000 && p <= 0x200A);
  }
}

std::string senza_spazi_ai_lati(std::string_view s) {
  const std::u32string punti = decodifica(s);
  std::size_t inizio = 0, fine = punti.size();
  while (inizio < fine && e_spazio(punti[inizio])) ++inizio;
  while (fine > inizio && e_spazio(punti[fine - 1])) --fine;
  if (inizio == 0 && fine == punti.size() && valido(s)) return std::string(s);
  return codifica(std::u32string_view(punti).substr(inizio, fine - inizio));
}

std::string_view senza_bom(std::string_view s) {
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  return s;
}

std::string primi_caratteri(std::string_view s, std::size_t massimo) {
  std::size_t i = 0;
  for (std::size_t contati = 0; i < s.size() && contati < massimo; ++contati) {
    char32_t p;
    const std::size_t n = leggi_uno(s, i, p);
    i += n ? n : 1;
  }
  return std::string(s.substr(0, i));
}

std::u16string a_utf16(std::string_view s) {
  std::u16string uscita;
  uscita.reserve(s.size());
  for (char32_t p : decodifica(s)) {
    if (p >= 0x10000) {
      uscita += static_cast<char16_t>(0xD800 + ((p - 0x10000) >> 10));
      uscita += static_cast<char16_t>(0xDC00 + ((p - 0x10000) & 0x3FF));
    } else {
      uscita += static_cast<char16_t>(p);
    }
  }
  return uscita;
}

std::string da_utf16(std::u16string_view s) {
  std::string uscita;
  uscita.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      aggiungi(uscita, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      // A lone surrogate is turned into U+FFFD by aggiungi.
      aggiungi(uscita, u);
    }
  }
  return uscita;
}

}  // namespace vocara::utf8
