#include "platform/windows/processi_logica.h"

#include <stdexcept>

#include "platform/windows/testo_utf16.h"

namespace vocara::windows::processi {

std::u16string cita_argomento(std::u16string_view argomento) {
  if (!argomento.empty() && argomento.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
    return std::u16string(argomento);
  }
  std::u16string citato = u"\"";
  std::size_t barre = 0;
  for (const char16_t c : argomento) {
    if (c == u'\\') {
      ++barre;
      continue;
    }
    if (c == u'"') {
      citato.append(barre * 2 + 1, u'\\');
    } else {
      citato.append(barre, u'\\');
    }
    barre = 0;
    citato += c;
  }
  citato.append(barre * 2, u'\\');
  citato += u'"';
  return citato;
}

std::u16string riga_di_comando(std::u16string_view programma,
                               const std::vector<std::u16string>& argomenti) {
  if (programma.empty() ||
      programma.find_first_of(std::u16string_view(u"\"\0", 2)) != std::u16string_view::npos) {
    throw std::invalid_argument("percorso del programma non valido");
  }
  std::u16string riga = u"\"";
  riga += programma;
  riga += u'"';
  for (const auto& a : argomenti) {
    riga += u' ';
    riga += cita_argomento(a);
  }
  return riga;
}

bool indirizzo_web(std::string_view indirizzo) {
  const std::string inizio = minuscolo_ascii(indirizzo.substr(0, 8));
  return inizio.starts_with("https://") || inizio.starts_with("http://");
}

}  // namespace vocara::windows::processi
