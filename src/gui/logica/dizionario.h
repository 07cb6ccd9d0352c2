#pragma once
// The rules of the Dictionary page: what a typed word becomes, when it is refused, and which
// words a merge with the account brought.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::gui {

// A word as typed or edited: blanks around it removed. `errore` is the catalogue key of the
// refusal, empty when `parola` can be stored.
struct ParolaValutata {
  std::string parola;
  std::string errore;
};

// Refused: nothing but blanks ("vocab_parola_vuota"), or a word the list already holds
// ("vocab_parola_doppia"; `indice_modificato` is the entry being edited, which may keep its own
// word).
ParolaValutata valuta_parola(std::string_view digitata, const std::vector<std::string>& parole,
                             std::optional<std::size_t> indice_modificato = std::nullopt);

// The words of `dopo` that `prima` did not hold, in the order of `dopo`.
std::vector<std::string> parole_nuove(const std::vector<std::string>& prima,
                                      const std::vector<std::string>& dopo);

}  // namespace vocara::gui
