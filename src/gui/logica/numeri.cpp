#include "gui/logica/numeri.h"

#include "traduzioni/traduzioni.h"

namespace vocara::gui {

std::string formatta_numero(std::int64_t numero) {
  const std::string separatore = traduzioni::t("sep_migliaia");
  // Through the unsigned magnitude, so that the most negative number has a magnitude too.
  const bool negativo = numero < 0;
  std::uint64_t resto =
      negativo ? 0 - static_cast<std::uint64_t>(numero) : static_cast<std::uint64_t>(numero);
  const std::string cifre = std::to_string(resto);
  std::string uscita;
  if (negativo) uscita += '-';
  for (std::size_t i = 0; i < cifre.size(); ++i) {
    if (i > 0 && (cifre.size() - i) % 3 == 0) uscita += separatore;
    uscita += cifre[i];
  }
  return uscita;
}

}  // namespace vocara::gui
