#include <gtest/gtest.h>

#include "gui/logica/accessibilita.h"
#include "gui/logica/palette.h"
#include "gui/logica/registro.h"
#include "gui/logica/regole_barra.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

TEST(Palette, ContrastRatioAsWcagDefinesIt) {
  EXPECT_NEAR(rapporto_contrasto("#000000", "#ffffff"), 21.0, 1e-9);
  EXPECT_NEAR(rapporto_contrasto("#ffffff", "#000000"), 21.0, 1e-9);
  EXPECT_NEAR(rapporto_contrasto("#777777", "#777777"), 1.0, 1e-9);
  // The light theme's old secondary text on the window: the reason the palette changed.
  EXPECT_NEAR(rapporto_contrasto("#7d7970", "#f6f4f0"), 3.95, 0.01);
  EXPECT_THROW(rapporto_contrasto("red", "#ffffff"), std::invalid_argument);
}

TEST(Palette, EveryTextReadsOnItsBackgroundInBothThemes) {
  for (const TestoSuSfondo& p : TESTI_SU_SFONDI) {
    EXPECT_GE(rapporto_contrasto(p.testo.chiaro, p.sfondo.chiaro), CONTRASTO_MINIMO_TESTO)
        << p.testo_nome << " on " << p.sfondo_nome << ", light";
    EXPECT_GE(rapporto_contrasto(p.testo.scuro, p.sfondo.scuro), CONTRASTO_MINIMO_TESTO)
        << p.testo_nome << " on " << p.sfondo_nome << ", dark";
  }
  for (const ColoreTag& c : COLORI_TAG_LOG) {
    for (const char* sfondo : {SCURO_PIENO.chiaro, SCURO_PIENO.scuro}) {
      EXPECT_GE(rapporto_contrasto(c.colore, sfondo), CONTRASTO_MINIMO_TESTO) << c.prefisso;
    }
  }
}

// A field, an outlined button, a list or a focus ring must be told from the surface it stands on.
TEST(Palette, EveryControlsEdgeStandsOutFromItsSurfaceInBothThemes) {
  for (const TestoSuSfondo& p : BORDI_SU_SFONDI) {
    EXPECT_GE(rapporto_contrasto(p.testo.chiaro, p.sfondo.chiaro), CONTRASTO_MINIMO_BORDO)
        << p.testo_nome << " on " << p.sfondo_nome << ", light";
    EXPECT_GE(rapporto_contrasto(p.testo.scuro, p.sfondo.scuro), CONTRASTO_MINIMO_BORDO)
        << p.testo_nome << " on " << p.sfondo_nome << ", dark";
  }
}

// The bar's state label is painted in the state's colour on the bar's card, and the state pill
// (dark in both themes) paints the same state in the dark member: each must read as text.
TEST(Palette, TheStateTextsReadOnTheBarsCardAndOnThePill) {
  for (const Tinta t :
       {Tinta::rosso_rec, Tinta::giallo_lavoro, Tinta::accento, Tinta::accento_scuro}) {
    const Coppia c = coppia_tinta(t);
    EXPECT_GE(rapporto_contrasto(c.chiaro, SFONDO_CARTA.chiaro), CONTRASTO_MINIMO_TESTO)
        << static_cast<int>(t) << " on the light card";
    EXPECT_GE(rapporto_contrasto(c.scuro, SFONDO_CARTA.scuro), CONTRASTO_MINIMO_TESTO)
        << static_cast<int>(t) << " on the dark card";
    EXPECT_GE(rapporto_contrasto(c.scuro, FONDO_PILLOLA.scuro), CONTRASTO_MINIMO_TESTO)
        << static_cast<int>(t) << " on the pill";
  }
}

TEST(Accessibilita, ANameWithoutTheGlyphsAroundIt) {
  struct Caso {
    const char* testo;
    const char* nome;
  };
  const Caso casi[] = {
      {"⧉ Copy", "Copy"},
      {"Another →", "Another"},
      {"  ☾   Dark theme", "Dark theme"},
      {"My account  ›", "My account"},
      {"⚠ Couldn't save the dictionary", "Couldn't save the dictionary"},
      {"Manage API keys...", "Manage API keys..."},
      {"●  Recording…", "Recording"},
      {"Groq (STT + LLM)", "Groq (STT + LLM)"},
      {"Try it now 🎤", "Try it now"},
      {"→", ""},
      {"हिन्दी", "हिन्दी"},
  };
  for (const Caso& c : casi) EXPECT_EQ(senza_decorazioni(c.testo), c.nome) << c.testo;
}

// Each step of a dictation is told once, as it begins; the last tick's state and the paste count
// are all the rule sees.
TEST(Accessibilita, WhatAScreenReaderIsToldAsTheDictationMovesOn) {
  traduzioni::imposta_lingua("en");
  using dettatura::Stato;
  struct Caso {
    Stato prima, ora;
    bool incollato;
    const char* detto;
  };
  const Caso casi[] = {
      {Stato::nascosto, Stato::rec, false, "Recording"},
      {Stato::rec, Stato::rec, false, ""},
      {Stato::rec, Stato::lavoro, false, "Transcribing"},
      {Stato::riprova, Stato::lavoro, false, "Transcribing"},  // the kept dictation sent again
      {Stato::lavoro, Stato::lavoro, false, ""},
      {Stato::lavoro, Stato::nascosto, true, "Text pasted"},
      // A failure or a blocked paste: the toast says why, nothing is added here.
      {Stato::lavoro, Stato::nascosto, false, ""},
      {Stato::lavoro, Stato::riprova, false, ""},
      // Pasted from the bar's menu, the controller idle all along.
      {Stato::nascosto, Stato::nascosto, true, "Text pasted"},
      // A paste and a new recording within one tick: the recording is the news.
      {Stato::lavoro, Stato::rec, true, "Recording"},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(annuncio_dettatura(c.prima, c.ora, c.incollato), c.detto)
        << static_cast<int>(c.prima) << " -> " << static_cast<int>(c.ora) << " " << c.incollato;
  }
}

}  // namespace
}  // namespace vocara::gui
