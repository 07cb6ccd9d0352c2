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
// The edges of controls (fields, outlined buttons, selectors, lists, key caps): 3:1 against the
// surfaces they stand on, so that a field can be told from the page without its placeholder.
inline constexpr Coppia BORDO_INPUT{"#8a8478", "#747479"};
inline constexpr Coppia BORDO_DEFINITO{"#837d71", "#7a7a7f"};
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

// The floating bar and its companions. The faces of the dictation button:
inline constexpr Coppia TONDO_LOGO{"#eef3fa", "#eef3fa"};
inline constexpr Coppia TONDO_LOGO_HOVER{"#dfe7f3", "#dfe7f3"};
inline constexpr Coppia TONDO_SPENTO{"#efece5", "#2a2a2d"};
inline constexpr Coppia ROSSO_TASTO{"#c0392b", "#c0392b"};
inline constexpr Coppia ROSSO_TASTO_HOVER{"#d64a3a", "#d64a3a"};
inline constexpr Coppia GRIGIO_SPENTO{"#8a8a8e", "#8a8a8e"};
// The working yellow; on the light card a dark amber, as #ffc040 can hardly be read on white.
inline constexpr Coppia GIALLO_LAVORO{"#8a5c00", "#ffc040"};
// The state pill (dark in both themes), the hotkey hint and its key caps, the error toast.
inline constexpr Coppia FONDO_PILLOLA{"#202022", "#202022"};
inline constexpr Coppia SFONDO_SUGGERIMENTO{"#2a2a2d", "#2a2a2d"};
inline constexpr Coppia TASTO_SUGGERIMENTO{"#3f3f44", "#3f3f44"};
inline constexpr Coppia TESTO_SUGGERIMENTO{"#f4f3f1", "#f4f3f1"};
inline constexpr Coppia PIU_SUGGERIMENTO{"#bdbdc2", "#bdbdc2"};
inline constexpr Coppia PILLOLA_ERRORE{"#3a1f1f", "#3a1f1f"};
// The onboarding presentation's sample program window, its key cap and its recording red.
inline constexpr Coppia FINESTRA_FINTA{"#ffffff", "#242426"};
inline constexpr Coppia TASTO_FINTO{"#e8e4dc", "#2e2e31"};
inline constexpr Coppia ROSSO_REC_FINTO{"#c0392b", "#ff5252"};

// WCAG's contrast ratio of two colours written "#rrggbb": from 1 (same luminance) to 21.
double rapporto_contrasto(std::string_view colore_a, std::string_view colore_b);

// The minimum for text that is not large (WCAG AA), which every text of the interface meets.
inline constexpr double CONTRASTO_MINIMO_TESTO = 4.5;
// The minimum for large text and for what tells a control from its surroundings (its edge, an
// icon that is its only label, a focus ring).
inline constexpr double CONTRASTO_MINIMO_BORDO = 3.0;

// Every text of the interface on the background it is drawn on, by palette name: the pairs the
// contrast rule is checked on.
struct TestoSuSfondo {
  const char* testo_nome;
  Coppia testo;
  const char* sfondo_nome;
  Coppia sfondo;
};
extern const std::vector<TestoSuSfondo> TESTI_SU_SFONDI;
// Edges of controls, icons that stand for a control's name, focus rings: CONTRASTO_MINIMO_BORDO.
extern const std::vector<TestoSuSfondo> BORDI_SU_SFONDI;

}  // namespace vocara::gui
