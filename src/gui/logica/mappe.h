#pragma once
// The choice lists of the interface's menus and selectors: ordered (label shown, code stored)
// rows, rebuilt at every construction from the configuration and the interface language. The
// configuration always stores the code, never the label.

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dettatura/config.h"
#include "processing/opzioni.h"

namespace vocara::gui {

using Mappa = std::vector<std::pair<std::string, std::string>>;  // label -> code, in menu order

struct LinguaDettatura {
  std::string_view nativo;
  std::string_view codice;
};
struct LinguaUscita {
  std::string_view nativo;
  std::string_view interno;  // stored in lingua_uscita and passed to the AI processing
  std::string_view breve;    // shown on the bar
};

extern const std::array<LinguaDettatura, 37> NATIVO_DETT;
extern const std::array<LinguaUscita, 38> NATIVO_USCITA;

struct MappeMenu {
  Mappa modalita;
  Mappa stile;         // led by "Neutral" -> ""
  Mappa dett;          // dictation languages, led by "Automatic (detected)" -> ""
  Mappa uscita;        // output languages, led by "Original (don't translate)" -> ""
  Mappa breve_uscita;  // internal name -> short code, "" -> "ORIG"
  Mappa ui;            // native name -> interface language code
};

// The six maps for the current interface language.
MappeMenu costruisci_mappe(const config::Configurazione& config);

// The code of a label in a map, or absent.
const std::string* codice_di(const Mappa& mappa, std::string_view etichetta);

}  // namespace vocara::gui
