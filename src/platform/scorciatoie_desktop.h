#pragma once
// What the user adds to the desktop's own shortcut settings so that the desktop runs
// `vocara --ptt` with the dictation combination: the exact lines for the detected desktop, and
// the catalogue key of the text that says where they go. For the Settings page, which shows them
// with a copy button.

#include <string>
#include <string_view>
#include <vector>

#include "platform/sessione.h"

namespace vocara::platform {

struct GuidaScorciatoia {
  std::string chiave_testo;        // catalogue key of the explanation shown above the lines
  std::vector<std::string> righe;  // to be added as they are, one per line; none on X11
};

// `comando`: how the desktop starts this program (comando_vocara()), quoted here when it must be.
// A combination that cannot be written for the desktop (an unsupported name) gives the text
// alone.
GuidaScorciatoia guida_scorciatoia(const SceltaSessione& scelta, std::string_view combo,
                                   std::string_view comando);

// The guide for the session this program runs in (on Windows none: no text, no lines; the program
// hears the combination itself in every program).
GuidaScorciatoia guida_di_questa_sessione(std::string_view combo);

// The program as a desktop shortcut should start it: the AppImage when it runs from one (its
// executable sits in a folder that changes at every start), else its executable.
std::string comando_vocara();

}  // namespace vocara::platform
