#include "dettatura/storia.h"

#include <algorithm>
#include <ctime>

#include "core/file_atomico.h"
#include "core/portabile.h"
#include "core/utf8.h"

namespace vocara::storia {

using Json = nlohmann::ordered_json;

namespace {

// Field name and member, in the order of the file.
struct Campo {
  const char* nome;
  std::string Voce::*membro;
};
constexpr Campo CAMPI[] = {
    {"ora", &Voce::ora},           {"data", &Voce::data},
    {"testo", &Voce::testo},       {"grezzo", &Voce::grezzo},
    {"lingua", &Voce::lingua},     {"elaborazione", &Voce::elaborazione},
    {"stile", &Voce::stile},       {"scrivi_in", &Voce::scrivi_in},
    {"stt", &Voce::stt},           {"llm", &Voce::llm},
    {"durata_s", &Voce::durata_s}, {"istruzione", &Voce::istruzione},
    {"sorgente", &Voce::sorgente},
};

std::string formato(const std::tm& tm, const char* fmt) {
  char buf[64];
  return std::string(buf, std::strftime(buf, sizeof buf, fmt, &tm));
}

}  // namespace

Json a_json(const Voce& v) {
  Json j = Json::object();
  for (const Campo& c : CAMPI) j[c.nome] = v.*c.membro;
  // Only on undone commands: every other entry keeps the form older versions wrote and read.
  if (v.annullata) j["annullata"] = true;
  return j;
}

Voce da_json(const Json& j) {
  Voce v;
  if (!j.is_object()) return v;
  for (const Campo& c : CAMPI) {
    const auto it = j.find(c.nome);
    if (it != j.end() && it->is_string()) v.*c.membro = it->get<std::string>();
  }
  const auto annullata = j.find("annullata");
  v.annullata = annullata != j.end() && annullata->is_boolean() && annullata->get<bool>();
  return v;
}

Storia::Storia(std::filesystem::path percorso, Orologio orologio, Caricamento caricamento)
    : percorso_(std::move(percorso)), orologio_(std::move(orologio)) {
  if (caricamento == Caricamento::subito) carica();
}

void Storia::carica() {
  {
    std::scoped_lock l(blocco_);
    if (caricata_) return;
  }
  // Read without the lock, so that the interface's copies never wait for a large file. Nothing
  // writes the file meanwhile: aggiungi waits for the end of this, svuota leaves its write to it.
  std::vector<Voce> lette;
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(percorso_, ec))) {
    const auto testo = file::leggi_testo(percorso_);
    Json dati = testo ? Json::parse(*testo, nullptr, false) : Json();
    const bool intatto = dati.is_array();
    // One broken byte must not cost every entry: read it with the byte replaced, and keep the
    // file as it was beside the new one.
    if (testo && !intatto && !utf8::valido(*testo))
      dati = Json::parse(utf8::ripara(*testo), nullptr, false);
    if (dati.is_array()) {
      // Only the last MAX_STORIA are kept: the others are not even converted.
      const std::size_t salta = dati.size() > MAX_STORIA ? dati.size() - MAX_STORIA : 0;
      for (std::size_t i = salta; i < dati.size(); ++i) lette.push_back(da_json(dati[i]));
    }
    if (!intatto) metti_da_parte(lette.size());
  }
  std::optional<std::string> fallimento;
  {
    std::scoped_lock l(blocco_);
    if (svuota_dopo_) {
      fallimento = scrivi();
    } else {
      voci_ = std::move(lette);
    }
    caricata_ = true;
  }
  caricata_cv_.notify_all();
  riferisci(fallimento);
}

void Storia::metti_da_parte(std::size_t recuperate) {
  accantonato_ = FileAccantonato{.originale = percorso_, .recuperate = recuperate};
  const std::tm tm = portabile::ora_locale(orologio_());
  const std::string base =
      percorso_.stem().string() + "-illeggibile-" + formato(tm, "%Y%m%d-%H%M%S");
  std::error_code ec;
  for (int n = 1; n <= 100; ++n) {
    const std::string nome = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".json";
    const auto destinazione = percorso_.parent_path() / nome;
    if (std::filesystem::exists(std::filesystem::symlink_status(destinazione, ec))) continue;
    std::filesystem::rename(percorso_, destinazione, ec);
    if (!ec) accantonato_->accantonato = destinazione;
    break;
  }
  scrivibile_ = !accantonato_->accantonato.empty();
}

void Storia::aggiungi(const NuovaVoce& n) {
  const std::time_t adesso = orologio_();
  const std::tm tm = portabile::ora_locale(adesso);
  Voce v{formato(tm, "%H:%M"),
         formato(tm, "%d/%m/%Y \xC2\xB7 %H:%M"),
         n.testo,
         n.grezzo,
         n.lingua,
         n.elaborazione,
         n.stile,
         n.scrivi_in,
         n.stt,
         n.llm,
         n.durata_s,
         n.istruzione,
         n.sorgente};
  std::optional<std::string> fallimento;
  {
    std::unique_lock l(blocco_);
    caricata_cv_.wait(l, [this] { return caricata_; });
    voci_.push_back(std::move(v));
    if (voci_.size() > MAX_STORIA) voci_.erase(voci_.begin(), voci_.end() - MAX_STORIA);
    fallimento = scrivi();
  }
  riferisci(fallimento);
}

bool Storia::segna_annullata(const std::string& testo, const std::string& grezzo) {
  std::optional<std::string> fallimento;
  {
    std::unique_lock l(blocco_);
    caricata_cv_.wait(l, [this] { return caricata_; });
    // The newest match: a dictation may have come after the command, within its undo time.
    auto it = std::find_if(voci_.rbegin(), voci_.rend(), [&](const Voce& v) {
      return v.sorgente == "selezione" && !v.annullata && v.testo == testo && v.grezzo == grezzo;
    });
    if (it == voci_.rend()) return false;
    it->annullata = true;
    fallimento = scrivi();
  }
  riferisci(fallimento);
  return true;
}

void Storia::svuota() {
  std::optional<std::string> fallimento;
  {
    std::scoped_lock l(blocco_);
    voci_.clear();
    if (!caricata_) {
      // The interface thread must not wait for a large file: what it holds is dropped when read.
      svuota_dopo_ = true;
      return;
    }
    fallimento = scrivi();
  }
  riferisci(fallimento);
}

std::vector<Voce> Storia::copia() const {
  std::scoped_lock l(blocco_);
  return voci_;
}

std::optional<std::string> Storia::scrivi() {
  if (!scrivibile_) return std::nullopt;
  Json lista = Json::array();
  for (const Voce& v : voci_) lista.push_back(a_json(v));
  try {
    file::scrivi_atomico(percorso_, lista.dump(1, ' ', false, Json::error_handler_t::replace));
    fallita_ = false;
    return std::nullopt;
  } catch (const std::exception& e) {
    // Folder gone or disk full: the history stays in memory and goes out with the next entry.
    // Said once, not at every entry while the disk stays full.
    if (fallita_) return std::nullopt;
    fallita_ = true;
    return std::string(e.what());
  }
}

void Storia::riferisci(const std::optional<std::string>& fallimento) const {
  if (!fallimento) return;
  ScritturaFallita quando;
  {
    std::scoped_lock l(blocco_);
    quando = scrittura_fallita_;
  }
  if (quando) quando(*fallimento);
}

}  // namespace vocara::storia
