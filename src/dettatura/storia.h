#pragma once
// The history: the last MAX_STORIA dictations and commands, oldest first, in memory and in
// storia.json. One lock guards the list and the file, so no entry is lost and the file always
// holds one complete array; readers work on a copy.

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vocara::storia {

inline constexpr std::size_t MAX_STORIA = 100;

struct Voce {
  std::string ora;     // "%H:%M"
  std::string data;    // "%d/%m/%Y · %H:%M"
  std::string testo;   // the text that was pasted
  std::string grezzo;  // transcript before corrections, or the selected text
  std::string lingua;
  std::string elaborazione;  // mode name
  std::string stile;
  std::string scrivi_in;
  std::string stt;
  std::string llm;
  std::string durata_s;
  std::string istruzione;
  std::string sorgente;  // "" or "selezione"
  bool operator==(const Voce&) const = default;
};

// Everything an entry holds but its time.
struct NuovaVoce {
  std::string testo, grezzo, lingua, elaborazione, stile, scrivi_in, stt, llm, durata_s, istruzione,
      sorgente;
};

nlohmann::ordered_json a_json(const Voce& v);
// Missing fields and fields that are not texts read as "".
Voce da_json(const nlohmann::ordered_json& j);

class Storia {
 public:
  using Orologio = std::function<std::time_t()>;

  // Loads the file: missing, unreadable or not JSON gives an empty history, file left untouched.
  explicit Storia(
      std::filesystem::path percorso, Orologio orologio = [] { return std::time(nullptr); });

  void aggiungi(const NuovaVoce& voce);
  void svuota();
  std::vector<Voce> copia() const;

 private:
  void scrivi() const;

  std::filesystem::path percorso_;
  Orologio orologio_;
  mutable std::mutex blocco_;
  std::vector<Voce> voci_;
};

}  // namespace vocara::storia
