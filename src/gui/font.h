#pragma once
// The four font roles of the interface and the private registration of the design fonts.

#include <QFont>
#include <QString>
#include <filesystem>
#include <string_view>

#include "platform/sistema.h"

namespace vocara::gui {

enum class Ruolo { titoli, testo, mono, ui };

// The families the roles use now. Widgets read them when they are built, so a change (a new
// interface language) takes effect with the next construction.
struct Famiglie {
  QString titoli;  // FAMIGLIA_TITOLI
  QString testo;   // FAMIGLIA_TESTO
  QString mono;    // FAMIGLIA_MONO
  QString ui;      // FAMIGLIA_UI
};

inline constexpr const char* FAMIGLIA_PREDEFINITA = "Segoe UI";
inline constexpr const char* FAMIGLIA_MONO_PREDEFINITA = "Cascadia Mono";
inline constexpr const char* FONT_DEVANAGARI =
    platform::WINDOWS ? "Nirmala UI" : "Noto Sans Devanagari";

const Famiglie& famiglie();
// The families of the design for titles, text and monospace: the design fonts once registered,
// else the built-in ones.
const Famiglie& famiglie_design();

// Registers, for this process only, every ".ttf" file of `cartella` (case
// ignored, in name order); with at least one registered, the design families become Space
// Grotesk, Instrument Sans and IBM Plex Mono. Then applies the families of the current interface
// language. Returns how many files were registered. Needs the QGuiApplication.
int carica_font_design(const std::filesystem::path& cartella);

// Hindi takes the Devanagari family for all four roles; every other language the design families,
// with the built-in family for the plain interface role.
void applica_font_lingua(std::string_view codice);

// A font of a role, `dimensione` in design units (scaled), bold or another weight.
QFont font_ruolo(Ruolo ruolo, double dimensione, QFont::Weight peso = QFont::Normal);

}  // namespace vocara::gui
