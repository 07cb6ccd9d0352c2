#pragma once
// The instructions the program writes for a language model on the own-key route: the fixed
// Italian texts and how they are put together for each mode, style and output language.
//
// The texts are the behaviour of the AI processing and are sent character for character; they
// live as plain text files in testi/, embedded at build time. Each file ends with one line break
// that belongs to the file, not to the text; the line breaks that separate the pieces are added
// here, where the composition can be read.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vocara::cleanup {

// Modes whose task takes a style line.
inline constexpr std::array<std::string_view, 2> MODALITA_CON_STILE{"riscrivi", "riassumi"};

// One line per style key, appended after a line break to the task.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> STILI{{
    {"formale",
     "STILE: registro formale e professionale, adatto a una comunicazione di lavoro. Cortesia e "
     "forme di rispetto della lingua di uscita dove naturali."},
    {"informale",
     "STILE: registro informale e diretto, come tra persone che si conoscono. Naturale e "
     "cordiale, mai sciatto."},
    {"breve",
     "STILE: massima sintesi. Frasi essenziali, nessun giro di parole, senza perdere "
     "informazioni."},
}};

// The fixed texts, each with the line breaks at its ends that the composition relies on.
extern const std::string INTRO;             // ends with one
extern const std::string REGOLE_DETTATURA;  // ends with one
extern const std::string REGOLE_LINGUA;     // ends with one
extern const std::string COMPITO_PULIZIA;
extern const std::string COMPITO_NESSUNO;
extern const std::string COMPITO_RISCRIVI;
extern const std::string COMPITO_RIASSUMI;
extern const std::string COMPITO_CODING;
extern const std::string PROMEMORIA;   // begins with two
extern const std::string CODA_UTENTE;  // begins with one
// Output-language key -> note; each note begins with a line break.
extern const std::map<std::string, std::string, std::less<>> NOTE_LINGUA;

// The system text for a mode, output language and style, without the vocabulary line.
std::string prompt_per_modalita(std::string_view modalita, std::string_view lingua_uscita = "",
                                std::string_view stile = "");

// The vocabulary line, line break included; empty for an empty vocabulary.
std::string riga_vocabolario(const std::vector<std::string>& vocabolario);

// What is sent as the system text: the composition followed by the vocabulary line.
std::string testo_sistema(std::string_view modalita, std::string_view lingua_uscita,
                          std::string_view stile, const std::vector<std::string>& vocabolario);

// The dictated text between its delimiters, followed by the closing reminder. The text is kept
// exactly, blanks and line breaks included.
std::string messaggio_utente(std::string_view testo);

// The key of an output language: its first blank-separated word, lower-cased.
std::string chiave_lingua(std::string_view lingua_uscita);

}  // namespace vocara::cleanup
