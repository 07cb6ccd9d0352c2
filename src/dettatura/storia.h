#pragma once
// The history: the last MAX_STORIA dictations and commands, oldest first, in memory and in
// storia.json. One lock guards the list and the file, so no entry is lost and the file always
// holds one complete array; readers work on a copy.
//
// A file that is there but cannot be read as a list of entries is never written over: it is moved
// aside under a name of its own (storia-illeggibile-<date>-<time>.json) and the history starts
// again, so that whatever it still holds can be recovered by hand. When it cannot even be moved,
// the history of this session stays in memory and the file is left exactly as it was.

#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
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
  std::string sorgente;    // "" or "selezione"
  bool annullata = false;  // a command on the selection, undone: the original text is back
  bool operator==(const Voce&) const = default;
};

// Everything an entry holds but its time.
struct NuovaVoce {
  std::string testo, grezzo, lingua, elaborazione, stile, scrivi_in, stt, llm, durata_s, istruzione,
      sorgente;
};

nlohmann::ordered_json a_json(const Voce& v);
// Missing fields and fields that are not texts read as "" (not true, for `annullata`).
Voce da_json(const nlohmann::ordered_json& j);

// What loading found when the file was there but could not be used whole.
struct FileAccantonato {
  std::filesystem::path originale;
  // Where the file went; empty when it could not be moved (then nothing is written over it).
  std::filesystem::path accantonato;
  // Entries read from it all the same (a broken byte replaced); 0 when none could be.
  std::size_t recuperate = 0;
};

// `subito`: the constructor loads the file. `dopo`: the owner calls carica() on a thread of its
// choice, since a large file takes seconds to read and nothing at start may wait for it.
enum class Caricamento { subito, dopo };

class Storia {
 public:
  using Orologio = std::function<std::time_t()>;
  // Told, once per failure and then again once a write succeeded, that the file could not be
  // written (a full disk): the text says why. Called on the writer's thread, under no lock.
  using ScritturaFallita = std::function<void(const std::string& perche)>;

  // A missing file gives an empty history; one that cannot be read, is not JSON or not a list is
  // set aside (see above).
  explicit Storia(
      std::filesystem::path percorso, Orologio orologio = [] { return std::time(nullptr); },
      Caricamento caricamento = Caricamento::subito);

  // Reads the file, once. Until it is read, copia() gives the entries there are (none), aggiungi()
  // waits for it, and svuota() takes effect when it is read (the file's entries are then dropped).
  void carica();

  void aggiungi(const NuovaVoce& voce);
  // Marks the newest entry of a command on the selection that pasted `testo` over `grezzo` as
  // undone, and writes the file; false when no such entry is there (dropped by svuota).
  bool segna_annullata(const std::string& testo, const std::string& grezzo);
  void svuota();
  std::vector<Voce> copia() const;

  void al_fallimento(ScritturaFallita quando) {
    std::scoped_lock l(blocco_);
    scrittura_fallita_ = std::move(quando);
  }

  // Set when loading had to put the file aside; read it after carica() has returned.
  const std::optional<FileAccantonato>& accantonato() const { return accantonato_; }

 private:
  void metti_da_parte(std::size_t recuperate);
  // Writes the list; with the lock held. The failure to report, if one is due.
  std::optional<std::string> scrivi();
  void riferisci(const std::optional<std::string>& fallimento) const;

  std::filesystem::path percorso_;
  Orologio orologio_;
  mutable std::mutex blocco_;
  std::condition_variable caricata_cv_;
  bool caricata_ = false;
  bool svuota_dopo_ = false;  // cleared while the file was being read
  bool fallita_ = false;      // the last write failed and the user was told
  ScritturaFallita scrittura_fallita_;
  std::vector<Voce> voci_;
  std::optional<FileAccantonato> accantonato_;
  bool scrivibile_ = true;  // false while an unreadable file that could not be moved is in place
};

}  // namespace vocara::storia
