#include "gui/logica/mappe.h"

#include <algorithm>
#include <cctype>

#include "dettatura/opzioni_correnti.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {

const std::array<LinguaDettatura, 37> NATIVO_DETT = {{
    {"Italiano", "it"},   {"English", "en"},
    {"Deutsch", "de"},    {"Français", "fr"},
    {"Español", "es"},    {"Português", "pt"},
    {"हिन्दी", "hi"},      {"العربية", "ar"},
    {"中文", "zh"},       {"日本語", "ja"},
    {"한국어", "ko"},     {"Русский", "ru"},
    {"Nederlands", "nl"}, {"Polski", "pl"},
    {"Türkçe", "tr"},     {"Українська", "uk"},
    {"Română", "ro"},     {"Ελληνικά", "el"},
    {"Čeština", "cs"},    {"Svenska", "sv"},
    {"Norsk", "no"},      {"Dansk", "da"},
    {"Suomi", "fi"},      {"Magyar", "hu"},
    {"עברית", "he"},      {"Bahasa Indonesia", "id"},
    {"Tiếng Việt", "vi"}, {"ไทย", "th"},
    {"বাংলা", "bn"},      {"தமிழ்", "ta"},
    {"తెలుగు", "te"},      {"मराठी", "mr"},
    {"اردو", "ur"},       {"ਪੰਜਾਬੀ", "pa"},
    {"ગુજરાતી", "gu"},     {"ಕನ್ನಡ", "kn"},
    {"മലയാളം", "ml"},
}};

const std::array<LinguaUscita, 38> NATIVO_USCITA = {{
    {"English", "inglese", "EN"},
    {"Italiano", "italiano", "IT"},
    {"Deutsch", "tedesco", "DE"},
    {"Français", "francese", "FR"},
    {"Español", "spagnolo", "ES"},
    {"Português", "portoghese", "PT"},
    {"हिन्दी", "hindi", "HI"},
    {"Hinglish", "hinglish", "HG"},
    {"العربية", "arabo", "AR"},
    {"中文", "cinese", "ZH"},
    {"日本語", "giapponese", "JA"},
    {"한국어", "coreano", "KO"},
    {"Русский", "russo", "RU"},
    {"Nederlands", "olandese", "NL"},
    {"Polski", "polacco", "PL"},
    {"Türkçe", "turco", "TR"},
    {"Українська", "ucraino", "UK"},
    {"Română", "romeno", "RO"},
    {"Ελληνικά", "greco", "EL"},
    {"Čeština", "ceco", "CS"},
    {"Svenska", "svedese", "SV"},
    {"Norsk", "norvegese", "NO"},
    {"Dansk", "danese", "DA"},
    {"Suomi", "finlandese", "FI"},
    {"Magyar", "ungherese", "HU"},
    {"עברית", "ebraico", "HE"},
    {"Bahasa Indonesia", "indonesiano", "ID"},
    {"Tiếng Việt", "vietnamita", "VI"},
    {"ไทย", "thailandese", "TH"},
    {"বাংলা", "bengalese", "BN"},
    {"தமிழ்", "tamil", "TA"},
    {"తెలుగు", "telugu", "TE"},
    {"मराठी", "marathi", "MR"},
    {"اردو", "urdu", "UR"},
    {"ਪੰਜਾਬੀ", "punjabi", "PA"},
    {"ગુજરાતી", "gujarati", "GU"},
    {"ಕನ್ನಡ", "kannada", "KN"},
    {"മലയാളം", "malayalam", "ML"},
}};

namespace {

std::string minuscolo(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

}  // namespace

MappeMenu costruisci_mappe(const config::Configurazione& config) {
  using traduzioni::t;
  MappeMenu m;
  const opzioni::Contesto contesto = dettatura::contesto_opzioni();
  for (const opzioni::Voce& v : opzioni::modalita(config, contesto)) {
    m.modalita.emplace_back(v.etichetta, v.nome);
  }
  m.stile.emplace_back(t("stile_neutro"), "");
  for (const opzioni::Voce& v : opzioni::stili(config, contesto)) {
    m.stile.emplace_back(v.etichetta, v.nome);
  }
  m.dett.emplace_back(t("lingua_auto"), "");
  for (const LinguaDettatura& l : NATIVO_DETT) {
    m.dett.emplace_back(traduzioni::etichetta_lingua(l.nativo, l.codice), std::string(l.codice));
  }
  m.uscita.emplace_back(t("uscita_originale"), "");
  m.breve_uscita.emplace_back("", t("breve_uscita_orig"));
  for (const LinguaUscita& l : NATIVO_USCITA) {
    m.uscita.emplace_back(traduzioni::etichetta_lingua(l.nativo, minuscolo(l.breve)),
                          std::string(l.interno));
    m.breve_uscita.emplace_back(std::string(l.interno), std::string(l.breve));
  }
  for (const traduzioni::NomeNativo& n : traduzioni::NOMI_NATIVI) {
    m.ui.emplace_back(std::string(n.nome), std::string(n.codice));
  }
  return m;
}

const std::string* codice_di(const Mappa& mappa, std::string_view etichetta) {
  for (const auto& [e, c] : mappa) {
    if (e == etichetta) return &c;
  }
  return nullptr;
}

}  // namespace vocara::gui
