#include "gui/logica/presentazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui::logica::presentazione {
namespace {

// Every character half as wide as the font is tall; bold a tenth wider.
double misura_lineare(std::string_view testo, double dimensione, bool grassetto) {
  return static_cast<double>(utf8::lunghezza(testo)) * dimensione * (grassetto ? 0.55 : 0.5);
}

// As a font rendered at whole pixels would measure: the size rounds down to a pixel first, and
// the advance of each glyph rounds up.
double misura_a_pixel(std::string_view testo, double dimensione, bool grassetto) {
  const double px = std::floor(dimensione * SCALA);
  return static_cast<double>(utf8::lunghezza(testo)) * std::ceil(px * (grassetto ? 0.6 : 0.55)) /
         SCALA;
}

TestiScene testi_di_prova() {
  TestiScene t;
  t.didascalie = {"The bar follows you", "Press Shift+Win and speak", "Clean", "Menu", "Rewrite"};
  t.hotkey = "Shift+Win";
  t.pulito = "I'll be there around eight, see you!";
  t.grezzo = "sorry im late";
  t.riscritto = "My apologies for the delay, I'll arrive shortly.";
  t.menu = {{{"Dictation", "English"},
             {"Processing", "Corrected text"},
             {"Style", "Neutral"},
             {"Write in", "Original"}}};
  t.riscrivi = "Rewrite";
  return t;
}

std::vector<std::string> testi_in(const std::vector<Forma>& forme) {
  std::vector<std::string> r;
  for (const Forma& f : forme) {
    if (f.tipo == Tipo::scritta) r.push_back(f.testo);
  }
  return r;
}

bool contiene(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

const Forma* evidenza(const std::vector<Forma>& forme) {
  for (const Forma& f : forme) {
    if (f.tipo == Tipo::riquadro && f.pieno == Colore::ambra_tenue) return &f;
  }
  return nullptr;
}

TEST(HotkeyLeggibile, KeyNamesReadAsOnTheKeyCaps) {
  const std::pair<const char*, const char*> casi[] = {
      {"shift+windows", "Shift+Win"},
      {"ctrl+alt+d", "Ctrl+Alt+D"},
      {"f9", "F9"},
      {" CTRL + Shift + x ", "Ctrl+Shift+X"},
      {"Windows+space", "Win+Space"},
      {"alt++z", "Alt+Z"},
      {"", "F8"},
      {" + ", "F8"},
  };
  for (const auto& [combo, atteso] : casi) EXPECT_EQ(hotkey_leggibile(combo), atteso) << combo;
}

TEST(Momento, TheScenesLoopEvery3200MsFromTheSceneLastShown) {
  struct Caso {
    int avvio;
    std::int64_t trascorsi;
    Momento atteso;
  };
  const Caso casi[] = {
      {0, 0, {0, 0}},
      {0, 3199, {0, 3199}},
      {0, 3200, {1, 0}},
      {0, 4 * 3200 + 10, {4, 10}},
      {0, 5 * 3200, {0, 0}},
      // A dot click on scene 5: scene 1 follows 3.2 s later.
      {4, 3199, {4, 3199}},
      {4, 3200, {0, 0}},
      {2, 1000LL * 5 * 3200 + 3 * 3200 + 7, {0, 7}},
      // A clock that went backwards counts as the scene's start.
      {3, -50, {3, 0}},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(momento(c.avvio, c.trascorsi), c.atteso) << c.avvio << " " << c.trascorsi;
  }
}

TEST(Battitura, OneCharacterAtOnceThenOneEveryIntervalUpToTheWholeText) {
  struct Caso {
    int ms, totale, intervallo, atteso;
  };
  const Caso casi[] = {
      {-1, 10, 40, 0},  {0, 10, 40, 1},    {39, 10, 40, 1},    {40, 10, 40, 2},
      {359, 10, 40, 9}, {360, 10, 40, 10}, {5000, 10, 40, 10}, {0, 0, 40, 0},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(caratteri_battuti(c.ms, c.totale, c.intervallo), c.atteso) << c.ms;
  }
}

TEST(Battitura, ALongTextTypesFasterSoThatItStaysWholeBeforeTheSceneChanges) {
  struct Caso {
    int totale, disponibile, atteso;
  };
  const Caso casi[] = {
      {36, 3200, 40},  // scene 3 in English: the usual speed
      {48, 1900, 27},  // the English rewrite after its 1.3 s pause: 1300 / 47
      {53, 1900, 25},  // the French one
      {1, 1900, 40},  {0, 1900, 40}, {5000, 1900, 1},  // never stands still
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(intervallo_battitura(c.totale, c.disponibile), c.atteso) << c.totale;
  }
  for (int totale = 1; totale <= 200; ++totale) {
    const int iv = intervallo_battitura(totale, 1900);
    EXPECT_LE((totale - 1) * iv, 1900 - TENUTA_MINIMA_MS) << totale;
  }
}

TEST(Onde, EachStrokeCyclesThroughFullThreeQuartersHalfOutOfPhaseWithItsNeighbour) {
  const double ciclo[] = {1.0, 0.75, 0.5, 0.75};
  for (int passo = 0; passo < 8; ++passo) {
    for (int i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(fattore_onda(passo, i), ciclo[(passo + i) % 4]) << passo << " " << i;
    }
  }
}

TEST(Scena, TheFrameChangesOnlyWhenSomethingMoves) {
  const TestiScene t = testi_di_prova();
  struct Caso {
    Momento m;
    int atteso;
  };
  const Caso casi[] = {
      {{SCENA_BARRA, 0}, 3200},         // still until the next scene
      {{SCENA_MENU, 1000}, 2200},       //
      {{SCENA_HOTKEY, 0}, 90},          // the next wave step
      {{SCENA_HOTKEY, 3150}, 50},       // the scene ends before the step after 3150
      {{SCENA_PULITO, 0}, 40},          // the next letter
      {{SCENA_PULITO, 41}, 39},         //
      {{SCENA_PULITO, 35 * 40}, 1800},  // all 36 letters are there: the scene's end
      {{SCENA_RISCRIVI, 0}, 1300},      // the rewrite
      {{SCENA_RISCRIVI, 1300}, 27},     // then its letters
      {{SCENA_RISCRIVI, 1300 + 47 * 27}, 3200 - 1300 - 47 * 27},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(fino_al_prossimo_cambio(c.m, t), c.atteso) << c.m.scena << " " << c.m.ms;
    // And nothing moves in between.
    if (c.atteso > 1 && c.m.ms + c.atteso < DURATA_SCENA_MS) {
      const Momento poco_prima{c.m.scena, c.m.ms + c.atteso - 1};
      EXPECT_EQ(scena(c.m, t, misura_lineare), scena(poco_prima, t, misura_lineare))
          << c.m.scena << " " << c.m.ms;
      const Momento allora{c.m.scena, c.m.ms + c.atteso};
      EXPECT_NE(scena(c.m, t, misura_lineare), scena(allora, t, misura_lineare))
          << c.m.scena << " " << c.m.ms;
    }
  }
}

TEST(Adatta, AFittingTextKeepsItsSizeALongOneShrinksJustEnough) {
  struct Caso {
    const char* testo;
    double dimensione, spazio;
    Misura misura;
  };
  const Caso casi[] = {
      {"Skip", 10, 100, misura_lineare},
      {"Entschuldigen Sie die Verspätung, ich bin gleich da.", 10, 200, misura_lineare},
      {"Entschuldigen Sie die Verspätung, ich bin gleich da.", 10, 200, misura_a_pixel},
      {"Toutes mes excuses pour le retard, j'arrive sous peu.", 10, 276, misura_a_pixel},
      {"abc", 9, 0.5, misura_lineare},  // cannot fit: the smallest size, never zero
  };
  for (const Caso& c : casi) {
    const double d = adatta(c.testo, c.dimensione, false, c.spazio, c.misura);
    EXPECT_LE(d, c.dimensione) << c.testo;
    EXPECT_GE(d, 1.0) << c.testo;
    if (c.misura(c.testo, 1.0, false) <= c.spazio) {
      EXPECT_LE(c.misura(c.testo, d, false), c.spazio) << c.testo;
      // Just enough: a tenth of a unit larger would not fit (or it is the full size).
      EXPECT_TRUE(d == c.dimensione || c.misura(c.testo, d * 1.1, false) > c.spazio) << c.testo;
    }
  }
}

// The texts of every scene fit their boxes, inside the canvas, without covering one another.
void controlla_scatole(const std::vector<Forma>& forme, const Misura& misura,
                       const std::string& dove) {
  const Rett tela{0, 0, LARGHEZZA_BASE, ALTEZZA_BASE};
  std::vector<Rett> scatole;
  for (const Forma& f : forme) {
    const Rett r = ingombro(f);
    EXPECT_TRUE(r.x0 >= tela.x0 - 2 && r.y0 >= tela.y0 - 2 && r.x1 <= tela.x1 + 2 &&
                r.y1 <= tela.y1 + 2)
        << dove << ": a shape leaves the canvas";
    if (f.tipo != Tipo::scritta) continue;
    EXPECT_LE(misura(f.testo, f.dimensione, f.grassetto), f.r.larghezza() + 1e-9)
        << dove << ": \"" << f.testo << "\" is wider than its box";
    for (const Rett& altra : scatole) {
      EXPECT_FALSE(si_toccano(altra, f.r)) << dove << ": \"" << f.testo << "\" covers a text";
    }
    scatole.push_back(f.r);
  }
}

TEST(Scena, InEveryLanguageEveryTextFitsItsBoxAndTheRewriteEndsWholeOnScreen) {
  for (const traduzioni::NomeNativo& lingua : traduzioni::NOMI_NATIVI) {
    traduzioni::imposta_lingua(lingua.codice);
    for (const char* combo : {"shift+windows", "ctrl+alt+shift+d", "f9"}) {
      const TestiScene t = testi_dal_catalogo(combo);
      for (int s = 0; s < SCENE; ++s) {
        for (int ms : {0, 1299, 1300, 2000, 3199}) {
          for (const Misura& misura : {Misura(misura_lineare), Misura(misura_a_pixel)}) {
            controlla_scatole(scena({s, ms}, t, misura), misura,
                              std::string(lingua.codice) + " " + combo + " scene " +
                                  std::to_string(s + 1) + " at " + std::to_string(ms));
          }
        }
      }
      // Whole at least TENUTA_MINIMA_MS before scene 1 comes back.
      const std::vector<std::string> fine =
          testi_in(scena({SCENA_RISCRIVI, DURATA_SCENA_MS - TENUTA_MINIMA_MS}, t, misura_lineare));
      EXPECT_TRUE(contiene(fine, t.riscritto)) << lingua.codice;
      const std::vector<std::string> pulito =
          testi_in(scena({SCENA_PULITO, DURATA_SCENA_MS - TENUTA_MINIMA_MS}, t, misura_lineare));
      EXPECT_TRUE(contiene(pulito, t.pulito)) << lingua.codice;
    }
  }
  traduzioni::imposta_lingua("en");
}

TEST(Scena, WhatEachSceneShows) {
  traduzioni::imposta_lingua("it");
  const TestiScene t = testi_dal_catalogo("f9");
  traduzioni::imposta_lingua("en");
  EXPECT_EQ(t.hotkey, "F9");
  EXPECT_EQ(t.didascalie[SCENA_HOTKEY], "Premi F9 e parla");
  EXPECT_EQ(t.menu[0][1], "Italiano");

  const auto testi_a = [&](int s, int ms) { return testi_in(scena({s, ms}, t, misura_lineare)); };
  // The key cap and the caption of scene 2 show F9; the bar records.
  const std::vector<std::string> hotkey = testi_a(SCENA_HOTKEY, 0);
  EXPECT_EQ(std::count(hotkey.begin(), hotkey.end(), "F9"), 1);
  EXPECT_TRUE(contiene(hotkey, "REC"));
  EXPECT_TRUE(contiene(testi_a(SCENA_BARRA, 0), "Vocara"));
  EXPECT_TRUE(contiene(testi_a(SCENA_BARRA, 0), "|"));
  // Scene 3 types its text.
  EXPECT_TRUE(contiene(testi_a(SCENA_PULITO, 0), "A"));
  EXPECT_TRUE(contiene(testi_a(SCENA_PULITO, 80), "Arr"));
  // Scene 4: four rows of name and value, and Rewrite.
  const std::vector<std::string> menu = testi_a(SCENA_MENU, 0);
  for (const auto& riga : t.menu) {
    EXPECT_TRUE(contiene(menu, riga[0]) && contiene(menu, riga[1])) << riga[0];
  }
  EXPECT_TRUE(contiene(menu, "Riscrivi"));
  // Scene 5: the rough text selected, then, 1.3 s in, the selection goes and the rewrite types.
  const std::vector<Forma> prima = scena({SCENA_RISCRIVI, 1299}, t, misura_lineare);
  EXPECT_TRUE(contiene(testi_in(prima), t.grezzo));
  ASSERT_NE(evidenza(prima), nullptr);
  EXPECT_NEAR(evidenza(prima)->r.x1 - 62, misura_lineare(t.grezzo, 10, false) + 2, 1e-9)
      << "the band is as wide as the text";
  const std::vector<Forma> dopo = scena({SCENA_RISCRIVI, 1300}, t, misura_lineare);
  EXPECT_EQ(evidenza(dopo), nullptr);
  EXPECT_FALSE(contiene(testi_in(dopo), t.grezzo));
  EXPECT_TRUE(contiene(testi_in(dopo), "M"));
}

TEST(ZonaCambiata, OnlyWhatMovedIsRepainted) {
  const TestiScene t = testi_di_prova();
  const auto a = [&](int s, int ms) { return scena({s, ms}, t, misura_lineare); };
  EXPECT_FALSE(zona_cambiata(a(SCENA_BARRA, 0), a(SCENA_BARRA, 3000)).has_value());
  // A letter typed: the field's line, not the caption nor the bar.
  const std::optional<Rett> lettera = zona_cambiata(a(SCENA_PULITO, 0), a(SCENA_PULITO, 40));
  ASSERT_TRUE(lettera.has_value());
  EXPECT_GE(lettera->y0, 96);
  EXPECT_LE(lettera->y1, 130);
  // A wave step: around the strokes only.
  const std::optional<Rett> onda = zona_cambiata(a(SCENA_HOTKEY, 0), a(SCENA_HOTKEY, 90));
  ASSERT_TRUE(onda.has_value());
  EXPECT_GE(onda->x0, 240);
  EXPECT_GE(onda->y0, 190);
  // A new scene: everything.
  EXPECT_EQ(zona_cambiata(a(SCENA_BARRA, 3199), a(SCENA_HOTKEY, 0)),
            (Rett{0, 0, LARGHEZZA_BASE, ALTEZZA_BASE}));
  // The selection going away is repainted with the text that replaces it.
  const std::optional<Rett> riscrittura =
      zona_cambiata(a(SCENA_RISCRIVI, 1299), a(SCENA_RISCRIVI, 1300));
  ASSERT_TRUE(riscrittura.has_value());
  EXPECT_LE(riscrittura->x0, 60);
}

TEST(Disposizione, StackedInOrderInsideThePopUpAndInProportionAtEveryScale) {
  for (double k : {1.0, 1.25, 2.0}) {
    const AltezzeTesti a{18 * k, 32 * k, 40 * k, 18 * k};
    const Disposizione d = disponi(k, a);
    const std::string dove = "k=" + std::to_string(k);
    EXPECT_NEAR(d.tela.larghezza(), 680 * k, 1) << dove;
    EXPECT_NEAR(d.tela.altezza(), 391 * k, 1) << dove;
    EXPECT_NEAR(d.larghezza, (680 + 2 * 26) * k, 1) << dove;
    // Top to bottom: canvas, dots, title, subtitle, button, skip, each below the previous.
    const Rett ordine[] = {d.tela, d.puntini[0], d.titolo, d.sottotitolo, d.prova, d.salta};
    for (std::size_t i = 1; i < std::size(ordine); ++i) {
      EXPECT_GE(ordine[i].y0, ordine[i - 1].y1) << dove << " element " << i;
    }
    for (const Rett& r : ordine) {
      EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= d.larghezza && r.y1 <= d.altezza) << dove;
    }
    // The button spans the body; the five dots sit side by side, centred under the canvas.
    EXPECT_EQ(d.prova.x0, d.tela.x0);
    EXPECT_EQ(d.prova.x1, d.tela.x1);
    EXPECT_NEAR(d.prova.altezza(), 46 * k, 1e-9);
    EXPECT_NEAR((d.puntini[0].x0 + d.puntini[4].x1) / 2, (d.tela.x0 + d.tela.x1) / 2, 1e-9);
    for (int i = 1; i < SCENE; ++i) EXPECT_DOUBLE_EQ(d.puntini[i].x0, d.puntini[i - 1].x1);
    EXPECT_NEAR(d.sottotitolo.larghezza(), larghezza_sottotitolo(k), 1e-9) << dove;
  }
}

TEST(Disposizione, OnTheScreenCentredBelowTheTopMarginAndReducedWhenTooLarge) {
  struct Caso {
    Area area;
    int larghezza, altezza;
    Punto atteso;
    double riduzione;
  };
  const Caso casi[] = {
      {{0, 0, 1920, 1080}, 732, 640, {594, 220}, 1.0},
      {{1920, 100, 1280, 1024}, 732, 640, {2194, 292}, 1.0},
      // Taller than the screen allows: reduced to fit with 20 px above and below, and placed
      // 20 px from the top.
      {{0, 0, 1024, 600}, 732, 640, {146, 20}, 560.0 / 640},
      {{0, 0, 700, 900}, 732, 640, {-16, 130}, 660.0 / 732},
      {{0, 0, 300, 200}, 732, 640, {-216, 20}, 0.5},
  };
  for (const Caso& c : casi) {
    const Punto p = posizione(c.area, c.larghezza, c.altezza);
    EXPECT_EQ(p.x, c.atteso.x) << c.area.larghezza << "x" << c.area.altezza;
    EXPECT_EQ(p.y, c.atteso.y) << c.area.larghezza << "x" << c.area.altezza;
    EXPECT_DOUBLE_EQ(riduzione(c.area, c.larghezza, c.altezza), c.riduzione);
  }
}

}  // namespace
}  // namespace vocara::gui::logica::presentazione
