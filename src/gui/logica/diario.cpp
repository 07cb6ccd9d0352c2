#include "gui/logica/diario.h"

#include "core/utf8.h"

namespace vocara::gui {

std::string anteprima(std::string_view testo, std::size_t massimo) {
  std::string riga;
  riga.reserve(testo.size());
  for (std::size_t i = 0; i < testo.size(); ++i) {
    const char c = testo[i];
    if (c == '\r') {
      // "\r\n" is one line break.
      if (i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
      riga += ' ';
    } else if (c == '\n') {
      riga += ' ';
    } else {
      riga += c;
    }
  }
  if (utf8::lunghezza(riga) <= massimo) return riga;
  return utf8::primi_caratteri(riga, massimo) + "…";
}

std::string riga_data(const storia::Voce& voce) {
  return voce.data.empty() ? voce.ora : voce.data;
}

bool da_mostrare(const storia::Voce& voce) {
  return !utf8::senza_spazi_ai_lati(voce.testo).empty();
}

}  // namespace vocara::gui
