#pragma once
// A catalogue of interface texts: one table per interface language, from key to text.
//
// The tables are read from JSON objects (one per language, key -> text, in catalogue order) so that
// translators edit plain files. The Italian table is the reference: a key exists when Italian has
// it, and a text missing from another language falls back to the Italian one.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vocara::traduzioni {

inline constexpr std::string_view LINGUA_RIFERIMENTO = "it";

class Catalogo {
 public:
  struct File {
    std::string_view lingua;
    std::string_view json;
  };

  // A file that is not a JSON object gives an empty table; entries whose value is not a string are
  // left out. A broken file therefore costs its own language only: lookups fall back to Italian.
  explicit Catalogo(const std::vector<File>& file);

  // The text in `lingua`, else the Italian text, else the key itself.
  std::string testo(std::string_view lingua, std::string_view chiave) const;
  // The text of that one table, without any fallback.
  std::optional<std::string_view> cerca(std::string_view lingua, std::string_view chiave) const;
  // True when the reference (Italian) table holds the key.
  bool ha_chiave(std::string_view chiave) const;
  // The keys of one table in file order (empty for a language without a table).
  const std::vector<std::string>& chiavi(std::string_view lingua) const;

 private:
  struct Tabella {
    std::vector<std::string> ordine;
    std::map<std::string, std::string, std::less<>> testi;
  };
  const Tabella* tabella(std::string_view lingua) const;

  std::map<std::string, Tabella, std::less<>> tabelle_;
};

}  // namespace vocara::traduzioni
