#pragma once
// The palette: every colour of the interface as a (light, dark) pair. Qt-free, so that the rules
// about colours (the contrast every text must reach) are checked without a display; gui/tema.h
// turns the pairs into what Qt paints.

#include <string_view>
#include <vector>

namespace vocara::gui {

struct Coppia {
  const char* chiaro;
  const char* scuro;
};

inline constexpr Coppia ACCENTO{"#d96f14", "#d96f14"};
inline constexpr Coppia ACCENTO_HOVER{"#ef8524", "#ef8524"};
inline constexpr Coppia ACCENTO_TENUE{"#fbeedd", "#3a2612"};
// Accent text (kickers, the active rail row, links) and the focus ring. The light member is darker
// than the brand's own orange so that small text on the window's pale backgrounds stays readable.
inline constexpr Coppia ACCENTO_SCURO{"#a1500b", "#ffb066"};
// The fill of buttons that carry white text: the brand orange is too light under white.
inline constexpr Coppia ACCENTO_PIENO{"#b35a0d", "#b35a0d"};
inline constexpr Coppia ACCENTO_PIENO_HOVER{"#9c4c0a", "#9c4c0a"};
inline constexpr Coppia AMBRA_LUCE{"#ffb066", "#ffb066"};
inline constexpr Coppia SCURO_PIENO{"#1f1e1c", "#0f0f10"};
inline constexpr Coppia SFONDO_FINESTRA{"#f6f4f0", "#161617"};
inline constexpr Coppia SFONDO_RAIL{"#ffffff", "#0f0f10"};
inline constexpr Coppia SFONDO_CARTA{"#ffffff", "#1f1f21"};
inline constexpr Coppia BORDO_CARTA{"#e4e0d8", "#2e2e31"};
inline constexpr Coppia SFONDO_CAMPO{"#efece5", "#2a2a2d"};
inline constexpr Coppia CAMPO_HOVER{"#e3dfd6", "#3a3a3e"};
inline constexpr Coppia SFONDO_LOG{"#fbfaf8", "#161617"};
inline constexpr Coppia TESTO_CHIARO{"#17171a", "#f4f3f1"};
// Secondary text; dark enough to be read on every background of its theme, fields included.
inline constexpr Coppia TESTO_GRIGIO{"#6b675e", "#9a9893"};
inline constexpr Coppia BORDO_INPUT{"#d5d0c6", "#3a3a3e"};
inline constexpr Coppia BORDO_DEFINITO{"#c9c3b8", "#4a4a4e"};
inline constexpr Coppia ROSSO_REC{"#ff5252", "#ff5252"};
// Warnings written in a page (a refused word, the clear button's confirmation): the recording red
// is too light for text on white.
inline constexpr Coppia ROSSO_TESTO{"#c62828", "#ff6b6b"};
inline constexpr Coppia BORDO_SUGGERIMENTO{"#f0ddc2", "#4a3212"};
// The "Did you know?" card, the same in both themes.
inline constexpr Coppia TESTO_SCHEDA_SCURA{"#f4f3f1", "#f4f3f1"};
inline constexpr Coppia CORPO_SCHEDA_SCURA{"#c9c7c3", "#c9c7c3"};
inline constexpr Coppia PUNTO_SPENTO{"#8a8782", "#8a8782"};
inline constexpr Coppia BORDO_SCHEDA_SCURA{"#55534f", "#55534f"};
inline constexpr Coppia HOVER_SCHEDA_SCURA{"#33322f", "#33322f"};
inline constexpr Coppia BIANCO{"#ffffff", "#ffffff"};

// WCAG's contrast ratio of two colours written "#rrggbb": from 1 (same luminance) to 21.
double rapporto_contrasto(std::string_view colore_a, std::string_view colore_b);

// The minimum for text that is not large (WCAG AA), which every text of the interface meets.
inline constexpr double CONTRASTO_MINIMO_TESTO = 4.5;

// Every text of the interface on the background it is drawn on, by palette name: the pairs the
// contrast rule is checked on.
struct TestoSuSfondo {
  const char* testo_nome;
  Coppia testo;
  const char* sfondo_nome;
  Coppia sfondo;
};
extern const std::vector<TestoSuSfondo> TESTI_SU_SFONDI;

}  // namespace vocara::gui
