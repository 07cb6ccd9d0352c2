#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/logica/geometria_barra.h"

namespace vocara::gui {
namespace {

using E = Elemento;

// The pieces at their design sizes; the label as wide as a short English text.
MisureBarra misure(double scala = 1.0) {
  MisureBarra m;
  m.scala = scala;
  const auto s = [&](int v) { return px(v, scala); };
  m[E::presa] = {s(16), s(20)};
  m[E::tasto] = {s(30), s(30)};
  m[E::etichetta] = {s(120), s(18)};
  m[E::annulla] = {s(30), s(26)};
  for (E c : {E::col_dett, E::col_uscita, E::col_modalita, E::col_stile}) m[c] = {s(44), s(40)};
  m[E::dizionario] = {s(70), s(26)};
  m[E::aletta] = {s(30), s(12)};
  m[E::chip_uscita] = {s(30), s(14)};
  return m;
}

std::vector<E> pezzi(const DisposizioneBarra& d) {
  std::vector<E> r;
  for (const Posto& p : d.posti) r.push_back(p.elemento);
  return r;
}

Rettangolo schermo() {
  return {0, 0, 1280, 1024};
}

TEST(DisponiBarra, EachStateShowsItsPiecesAtItsWidth) {
  struct Caso {
    const char* nome;
    StatoBarra stato;
    bool espansa;
    std::vector<E> attesi;
    int larghezza, altezza;
    std::optional<int> centro_tasto;
  };
  const Caso casi[] = {
      {"idle, closed",
       StatoBarra::nascosto,
       false,
       {E::presa, E::tasto, E::aletta, E::chip_uscita},
       90,
       40,
       38},
      {"idle, open",
       StatoBarra::nascosto,
       true,
       {E::presa, E::col_dett, E::col_uscita, E::tasto, E::col_modalita, E::col_stile,
        E::dizionario, E::aletta, E::chip_uscita},
       364,
       50,
       134},
      {"recording",
       StatoBarra::rec,
       false,
       {E::presa, E::tasto, E::etichetta, E::annulla, E::chip_uscita},
       255,
       40,
       38},
      // Recording with the commands open: the recording layout, the flag stays for later.
      {"recording, open",
       StatoBarra::rec,
       true,
       {E::presa, E::tasto, E::etichetta, E::annulla, E::chip_uscita},
       255,
       40,
       38},
      {"working", StatoBarra::lavoro, false, {E::etichetta}, 150, 32, std::nullopt},
      {"retry",
       StatoBarra::riprova,
       true,
       {E::presa, E::tasto, E::etichetta, E::annulla},
       221,
       40,
       38},
      {"notice", StatoBarra::avviso, false, {E::presa, E::tasto, E::etichetta}, 189, 40, 38},
  };
  for (const Caso& c : casi) {
    const DisposizioneBarra d = disponi_barra(c.stato, c.espansa, misure());
    EXPECT_EQ(pezzi(d), c.attesi) << c.nome;
    EXPECT_EQ(d.larghezza, c.larghezza) << c.nome;
    EXPECT_EQ(d.altezza, c.altezza) << c.nome;
    EXPECT_EQ(d.centro_tasto(), c.centro_tasto) << c.nome;
    // Packed from the left without overlapping, all inside the frame's border.
    int fine = 1;
    for (const Posto& p : d.posti) {
      if (p.elemento == E::chip_uscita && d.dove(E::aletta)) continue;  // under the tab
      EXPECT_GE(p.riquadro.sinistra, fine) << c.nome;
      EXPECT_GE(p.riquadro.alto, 1) << c.nome;
      EXPECT_LE(p.riquadro.basso, d.altezza - 1) << c.nome;
      fine = p.riquadro.destra;
    }
    EXPECT_LE(fine, d.larghezza - 1) << c.nome;
  }
}

TEST(DisponiBarra, WithTheCommandsOpenTheSinglePiecesSitOnTheBottomLikeTheChips) {
  const DisposizioneBarra d = disponi_barra(StatoBarra::nascosto, true, misure());
  const int fondo_colonne = d.dove(E::col_dett)->basso;
  EXPECT_EQ(d.dove(E::tasto)->basso, fondo_colonne);
  EXPECT_EQ(d.dove(E::dizionario)->basso, fondo_colonne);
  EXPECT_EQ(d.dove(E::presa)->basso, fondo_colonne);
  // Closed, the button is in the middle of the bar.
  const DisposizioneBarra chiusa = disponi_barra(StatoBarra::nascosto, false, misure());
  const Rettangolo* t = chiusa.dove(E::tasto);
  EXPECT_EQ(t->alto - 1, chiusa.altezza - 1 - t->basso);
  // The tab stands over the mini chip in the right-hand column.
  EXPECT_EQ(chiusa.dove(E::aletta)->basso, chiusa.dove(E::chip_uscita)->alto);
}

TEST(DisponiBarra, PaddingsGrowWithTheScale) {
  const DisposizioneBarra d = disponi_barra(StatoBarra::nascosto, false, misure(1.5));
  // 1 + 9 + 24 + 45 + 3 + 45 + 6 + 1
  EXPECT_EQ(d.larghezza, 134);
  EXPECT_EQ(d.centro_tasto(), 1 + 9 + 24 + 22);
}

// The bar as a user sees it through a dictation cycle: the button must not wander.
struct BarraSimulata {
  Rettangolo area = schermo();
  Rettangolo barra;
  std::optional<int> ancora;
  std::optional<int> centro_a_video;  // the button's screen x when the layout shows it

  explicit BarraSimulata(Rettangolo iniziale) : barra(iniziale) {
    centro_a_video =
        barra.sinistra + *disponi_barra(StatoBarra::nascosto, false, misure()).centro_tasto();
  }
  void disponi(StatoBarra stato, bool espansa) {
    const DisposizioneBarra d = disponi_barra(stato, espansa, misure());
    const DopoLaDisposizione dopo = riposiziona_barra({barra, centro_a_video, ancora}, d, area);
    ancora = dopo.ancora;
    barra = *dopo.barra;
    centro_a_video.reset();
    if (auto c = d.centro_tasto()) centro_a_video = barra.sinistra + *c;
  }
};

TEST(RiposizionaBarra, FiftyDictationsLeaveTheButtonWhereItWas) {
  struct Passo {
    StatoBarra stato;
    bool espansa;
  };
  const Passo giro[] = {
      {StatoBarra::nascosto, true},  {StatoBarra::rec, true},       {StatoBarra::lavoro, true},
      {StatoBarra::nascosto, true},  {StatoBarra::nascosto, false}, {StatoBarra::rec, false},
      {StatoBarra::lavoro, false},   {StatoBarra::riprova, false},  {StatoBarra::avviso, false},
      {StatoBarra::nascosto, false},
  };
  const int centro_chiuso = *disponi_barra(StatoBarra::nascosto, false, misure()).centro_tasto();
  // In the middle, and near each edge, where the wider layouts are stopped by the work area.
  for (const int x : {600, 0, 1280 - 90, 1280 - 200}) {
    BarraSimulata b(rettangolo(x, 900, 90, 40));
    const int partenza = *b.centro_a_video;
    const int fondo = b.barra.basso;
    for (int volta = 0; volta < 50; ++volta) {
      for (const Passo& p : giro) {
        b.disponi(p.stato, p.espansa);
        EXPECT_EQ(b.barra.basso, fondo) << "x " << x;
        EXPECT_GE(b.barra.sinistra, 0);
        EXPECT_LE(b.barra.destra, 1280);
      }
      ASSERT_EQ(*b.centro_a_video, partenza) << "x " << x << ", round " << volta;
    }
    EXPECT_EQ(b.barra.sinistra + centro_chiuso, partenza);
    if (x == 600) {
      // Away from the edges the button never moves, whatever the layout.
      b.disponi(StatoBarra::nascosto, true);
      EXPECT_EQ(*b.centro_a_video, partenza);
    }
  }
}

TEST(RiposizionaBarra, AfterTheWorkingLayoutTheButtonComesBackToItsAnchor) {
  BarraSimulata b(rettangolo(500, 900, 90, 40));
  const int partenza = *b.centro_a_video;
  b.disponi(StatoBarra::lavoro, false);
  EXPECT_FALSE(b.centro_a_video);
  EXPECT_EQ(b.ancora, partenza);
  b.disponi(StatoBarra::nascosto, false);
  EXPECT_EQ(b.centro_a_video, partenza);
}

TEST(RiposizionaBarra, ADragClearsTheAnchorAndTheNextLayoutTakesTheNewPlace) {
  BarraSimulata b(rettangolo(500, 900, 90, 40));
  b.disponi(StatoBarra::rec, false);
  b.barra = trascina_barra(300, 500, 10, 10, larghezza(b.barra), altezza(b.barra), b.area);
  b.ancora.reset();
  const int dopo_il_trascinamento = b.barra.sinistra + 38;
  b.centro_a_video = dopo_il_trascinamento;
  b.disponi(StatoBarra::nascosto, false);
  EXPECT_EQ(b.ancora, dopo_il_trascinamento);
  EXPECT_EQ(b.centro_a_video, dopo_il_trascinamento);
}

TEST(RiposizionaBarra, AnUnmappedBarIsOnlyLaidOut) {
  const DisposizioneBarra d = disponi_barra(StatoBarra::rec, false, misure());
  const DopoLaDisposizione dopo = riposiziona_barra({std::nullopt, std::nullopt, 77}, d, schermo());
  EXPECT_FALSE(dopo.barra);
  EXPECT_EQ(dopo.ancora, 77);
}

TEST(RiallineaMic, OnlyAGapOfTwoPixelsOrMoreMovesTheBar) {
  struct Caso {
    int ancora, centro;
    Rettangolo barra;
    std::optional<int> x;
  };
  const Caso casi[] = {
      {500, 500, {462, 900, 552, 940}, std::nullopt},
      {500, 501, {463, 900, 553, 940}, std::nullopt},
      {500, 499, {461, 900, 551, 940}, std::nullopt},
      {500, 503, {465, 900, 555, 940}, 462},
      {500, 490, {452, 900, 542, 940}, 462},
      // Stopped by the work area: it moves as far as it can, or not at all.
      {10, 40, {2, 900, 92, 940}, 0},
      {10, 38, {0, 900, 90, 940}, std::nullopt},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(riallinea_mic(c.ancora, c.centro, c.barra, schermo()), c.x)
        << c.ancora << " " << c.centro;
  }
}

TEST(Area, DraggingPastAnEdgeStopsAtTheEdge) {
  struct Caso {
    int px, py;
    Rettangolo atteso;
  };
  // Grip offset (10, 12); the bar is 90 x 40.
  const Caso casi[] = {
      {400, 300, {390, 288, 480, 328}},    {-50, 300, {0, 288, 90, 328}},
      {5000, 300, {1190, 288, 1280, 328}}, {400, -80, {390, 0, 480, 40}},
      {400, 5000, {390, 984, 480, 1024}},  {-9, -9, {0, 0, 90, 40}},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(trascina_barra(c.px, c.py, 10, 12, 90, 40, schermo()), c.atteso)
        << c.px << "," << c.py;
  }
  // A bar wider than the area keeps its left edge on the area's.
  EXPECT_EQ(limita_ad_area(rettangolo(100, 10, 300, 40), {0, 0, 200, 100}).sinistra, 0);
}

TEST(Area, ASavedPlaceComesBackOnScreenOrGivesWayToTheDefault) {
  const Rettangolo area = schermo();
  const Rettangolo predefinito = posto_iniziale_barra(90, 40, area, 1.0);
  EXPECT_EQ(predefinito, rettangolo(640 - 60, 1024 - 40 - 14, 90, 40));
  struct Caso {
    const char* nome;
    std::optional<Punto> salvato;
    Rettangolo area;
    Rettangolo atteso;
  };
  const Caso casi[] = {
      {"nothing saved", std::nullopt, area, predefinito},
      {"inside", Punto{100, 200}, area, rettangolo(100, 200, 90, 40)},
      {"half past the right edge", Punto{1240, 200}, area, rettangolo(1190, 200, 90, 40)},
      {"on a monitor that is gone", Punto{3000, 200}, area, predefinito},
      {"above the screen", Punto{100, -500}, area, predefinito},
      // The screen shrank from 1280 x 1024 to 800 x 600.
      {"screen shrank",
       Punto{1100, 950},
       {0, 0, 800, 600},
       posto_iniziale_barra(90, 40, {0, 0, 800, 600}, 1.0)},
      {"screen shrank, bar overlaps",
       Punto{760, 580},
       {0, 0, 800, 600},
       rettangolo(710, 560, 90, 40)},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(posto_ripreso_barra(c.salvato, 90, 40, c.area, 1.0), c.atteso) << c.nome;
  }
}

TEST(Popup, ColumnsKeepEveryColumnWithinTheWorkArea) {
  struct Caso {
    int voci, altezza_area;
    double scala;
    int colonne, righe;
  };
  const Caso casi[] = {
      {38, 1040, 1.0, 2, 19},  // 32 rows fit
      {32, 1040, 1.0, 1, 32}, {33, 1040, 1.0, 2, 17},
      {5, 1040, 1.0, 1, 5},   {20, 200, 1.0, 4, 5},    // never fewer than six rows in a column
      {0, 1040, 1.0, 1, 0},   {38, 1040, 2.0, 3, 13},  // 14 rows of 60 px
  };
  for (const Caso& c : casi) {
    const Colonne r = colonne_popup(c.voci, c.altezza_area, c.scala);
    EXPECT_EQ(r.colonne, c.colonne) << c.voci << " on " << c.altezza_area;
    EXPECT_EQ(r.righe, c.righe) << c.voci << " on " << c.altezza_area;
  }
}

TEST(Popup, PlacesOpenUpwardsAtLeast200WideAndInsideTheArea) {
  struct Caso {
    int x, y, w, h;
    bool sopra;
    Rettangolo atteso;
  };
  const Caso casi[] = {
      {100, 900, 240, 300, true, {100, 600, 340, 900}},
      {100, 300, 120, 90, false, {100, 300, 300, 390}},  // widened to 200
      {1200, 900, 240, 300, true, {1040, 600, 1280, 900}},
      {100, 200, 240, 300, true, {100, 0, 340, 300}},
      {100, 900, 240, 300, false, {100, 724, 340, 1024}},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(posto_popup(c.x, c.y, c.w, c.h, c.sopra, schermo(), 1.0), c.atteso)
        << c.x << "," << c.y;
  }
  EXPECT_EQ(origine_sottomenu({100, 200, 340, 226}, 1.0), (Punto{334, 196}));
}

TEST(Companions, SatelliteAndHintGoUnderTheBarOrAboveItAtTheBottom) {
  const Rettangolo area = schermo();
  const Rettangolo in_mezzo{400, 500, 490, 540};
  const Rettangolo in_fondo{400, 984, 490, 1024};
  EXPECT_EQ(posto_satellite(423, in_mezzo, 110, 24, area, 1.0), rettangolo(423, 545, 110, 24));
  EXPECT_EQ(posto_satellite(423, in_fondo, 110, 24, area, 1.0), rettangolo(423, 955, 110, 24));
  EXPECT_EQ(posto_satellite(1250, in_mezzo, 110, 24, area, 1.0).destra, 1280);
  // The hint: centred under the button, under the satellite when it shows, above at the bottom.
  EXPECT_EQ(posto_suggerimento(438, in_mezzo, std::nullopt, 120, 44, area, 1.0),
            rettangolo(378, 545, 120, 44));
  EXPECT_EQ(posto_suggerimento(438, in_mezzo, 24, 120, 44, area, 1.0),
            rettangolo(378, 574, 120, 44));
  EXPECT_EQ(posto_suggerimento(438, in_fondo, std::nullopt, 120, 44, area, 1.0),
            rettangolo(378, 935, 120, 44));
  // At the bottom both go above the bar, the hint over the satellite.
  EXPECT_EQ(posto_suggerimento(438, in_fondo, 24, 120, 44, area, 1.0),
            rettangolo(378, 906, 120, 44));
  // The satellite fits under the bar but the hint does not fit under it: the hint goes above.
  EXPECT_EQ(posto_suggerimento(438, {400, 950, 490, 990}, 24, 120, 44, area, 1.0),
            rettangolo(378, 901, 120, 44));
  EXPECT_EQ(posto_suggerimento(20, in_mezzo, std::nullopt, 120, 44, area, 1.0).sinistra, 0);
  // The state pill, at the bottom centre of the whole screen.
  EXPECT_EQ(posto_pillola({0, 0, 1920, 1080}, 260, 46, 1.0), rettangolo(830, 950, 260, 46));
}

TEST(Puntatore, InsideExcludesTheFarEdgesNearIncludesTheMargin) {
  const Rettangolo r{100, 100, 200, 140};
  EXPECT_TRUE(dentro(100, 100, r));
  EXPECT_FALSE(dentro(200, 120, r));
  EXPECT_FALSE(dentro(150, 140, r));
  EXPECT_TRUE(vicino(76, 164, r, 24));
  EXPECT_FALSE(vicino(75, 120, r, 24));
  EXPECT_FALSE(vicino(150, 165, r, 24));
}

}  // namespace
}  // namespace vocara::gui
