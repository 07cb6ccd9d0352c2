#pragma once
// What the service-notice dialog shows of a notice record, whatever the service left out.

#include <string>

#include <nlohmann/json.hpp>

namespace vocara::gui {

struct FormaAvviso {
  std::string titolo_finestra;  // the notice's title, or "Vocara"
  std::string titolo;           // empty: no title line
  std::string testo;            // empty: no body
  std::string link;             // empty: no link button
  std::string etichetta_link;   // the notice's label, or the catalogue's "Open"
  bool bloccante = false;       // no "Got it", and the dialog cannot be closed
};

FormaAvviso forma_avviso(const nlohmann::ordered_json& avviso);

}  // namespace vocara::gui
