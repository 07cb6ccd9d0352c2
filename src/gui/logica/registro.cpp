#include "gui/logica/registro.h"

namespace vocara::gui {

std::optional<TagColorato> tag_da_colorare(std::string_view riga) {
  const std::size_t apre = riga.find('[');
  const std::size_t chiude = riga.find(']');
  if (apre == std::string_view::npos || chiude == std::string_view::npos || chiude < apre)
    return std::nullopt;
  const std::string_view tag = riga.substr(apre + 1, chiude - apre - 1);
  for (const ColoreTag& c : COLORI_TAG_LOG) {
    if (tag.starts_with(c.prefisso)) return TagColorato{apre, chiude + 1, c.colore};
  }
  return std::nullopt;
}

}  // namespace vocara::gui
