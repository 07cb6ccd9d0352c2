#pragma once
// The interface texts in seven languages and the language labels of the lists.
//
// The current interface language is one for the whole process: the window sets it, and every
// thread (dictation jobs showing a toast, the tray, the pages) reads it through `t`. Everything the
// interface shows comes from here by key; log lines stay in Italian and never go through `t`.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "traduzioni/catalogo.h"

namespace vocara::traduzioni {

struct NomeNativo {
  std::string_view codice;
  std::string_view nome;
};

// The interface languages, in the order of the language menu, with the name each gives itself.
inline constexpr std::array<NomeNativo, 7> NOMI_NATIVI = {{
    {"it", "Italiano"},
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"pt", "Português"},
    {"hi", "हिन्दी"},
}};

inline constexpr std::string_view LINGUA_INIZIALE = "en";

// Names of the languages written in a non-Latin script, as each interface language calls them:
// `nomi[i]` is the name in the interface language NOMI_NATIVI[i]. Latin-script languages are not
// here because their native name is readable as it is.
struct NomeLingua {
  std::string_view codice;
  std::array<std::string_view, NOMI_NATIVI.size()> nomi;
};

inline constexpr std::array<NomeLingua, 19> NOMI_LINGUE = {{
    {"hi", {"Hindi", "Hindi", "Hindi", "Hindi", "Hindi", "Hindi", "हिन्दी"}},
    {"ar", {"Arabo", "Arabic", "Arabisch", "Arabe", "Árabe", "Árabe", "अरबी"}},
    {"zh", {"Cinese", "Chinese", "Chinesisch", "Chinois", "Chino", "Chinês", "चीनी"}},
    {"ja", {"Giapponese", "Japanese", "Japanisch", "Japonais", "Japonés", "Japonês", "जापानी"}},
    {"ko", {"Coreano", "Korean", "Koreanisch", "Coréen", "Coreano", "Coreano", "कोरियाई"}},
    {"ru", {"Russo", "Russian", "Russisch", "Russe", "Ruso", "Russo", "रूसी"}},
    {"uk", {"Ucraino", "Ukrainian", "Ukrainisch", "Ukrainien", "Ucraniano", "Ucraniano", "यूक्रेनी"}},
    {"el", {"Greco", "Greek", "Griechisch", "Grec", "Griego", "Grego", "ग्रीक"}},
    {"he", {"Ebraico", "Hebrew", "Hebräisch", "Hébreu", "Hebreo", "Hebraico", "हिब्रू"}},
    {"th", {"Thailandese", "Thai", "Thailändisch", "Thaï", "Tailandés", "Tailandês", "थाई"}},
    {"bn", {"Bengalese", "Bengali", "Bengalisch", "Bengali", "Bengalí", "Bengali", "बांग्ला"}},
    {"ta", {"Tamil", "Tamil", "Tamil", "Tamoul", "Tamil", "Tâmil", "तमिल"}},
    {"te", {"Telugu", "Telugu", "Telugu", "Télougou", "Telugu", "Telugu", "तेलुगु"}},
    {"mr", {"Marathi", "Marathi", "Marathi", "Marathi", "Maratí", "Marathi", "मराठी"}},
    {"ur", {"Urdu", "Urdu", "Urdu", "Ourdou", "Urdu", "Urdu", "उर्दू"}},
    {"pa", {"Punjabi", "Punjabi", "Punjabi", "Pendjabi", "Punyabí", "Punjabi", "पंजाबी"}},
    {"gu", {"Gujarati", "Gujarati", "Gujarati", "Gujarati", "Gujarati", "Gujarati", "गुजराती"}},
    {"kn", {"Kannada", "Kannada", "Kannada", "Kannada", "Kannada", "Kannada", "कन्नड़"}},
    {"ml", {"Malayalam", "Malayalam", "Malayalam", "Malayalam", "Malayalam", "Malaiala", "मलयालम"}},
}};

// Sets the interface language; a code that is not one of NOMI_NATIVI becomes "en".
void imposta_lingua(std::string_view codice);
std::string lingua_corrente();

// The text of a key in the current language, else the Italian text, else the key itself.
std::string t(std::string_view chiave);
// True when the catalogue has the key (the Italian table is the reference).
bool esiste_chiave(std::string_view chiave);

// The label of a language in a list: the native name alone, or followed by the name in the
// interface language in parentheses when the two differ ("中文 (Cinese)" in Italian).
std::string etichetta_lingua(std::string_view nativo, std::string_view codice);

// `testo` with every "{nome}" replaced by `valore` ("n" for the ticket number, "hotkey" for the key
// combination). The value is inserted as it is, never scanned for placeholders itself.
std::string riempi(std::string_view testo, std::string_view nome, std::string_view valore);

// The catalogue built into the program, read once at first use.
const Catalogo& catalogo();

}  // namespace vocara::traduzioni
