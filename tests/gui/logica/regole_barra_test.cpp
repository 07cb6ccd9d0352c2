#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/logica/regole_barra.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

class RegoleBarra : public ::testing::Test {
 protected:
  void SetUp() override { traduzioni::imposta_lingua("en"); }
};

TEST_F(RegoleBarra, ANoticeShowsOnlyWhileTheControllerIsIdleAndUntilItExpires) {
  const AvvisoBarra semplice{"Restored", 10.0, false};
  const AvvisoBarra con_click{"Undo", 10.0, true};
  struct Caso {
    const char* nome;
    Stato stato;
    std::optional<AvvisoBarra> avviso;
    double adesso;
    StatoBarra atteso;
    bool scarta;
    bool annulla_attivo;
  };
  const Caso casi[] = {
      {"idle, no notice", Stato::nascosto, std::nullopt, 5, StatoBarra::nascosto, false, false},
      {"recording", Stato::rec, std::nullopt, 5, StatoBarra::rec, false, false},
      {"working", Stato::lavoro, std::nullopt, 5, StatoBarra::lavoro, false, false},
      {"kept for a retry", Stato::riprova, std::nullopt, 5, StatoBarra::riprova, false, false},
      {"notice on", Stato::nascosto, semplice, 5, StatoBarra::avviso, false, false},
      {"notice expired", Stato::nascosto, semplice, 10, StatoBarra::nascosto, true, false},
      // It waits for the recording to end, and is shown then if it has not expired.
      {"notice during a recording", Stato::rec, semplice, 5, StatoBarra::rec, false, false},
      {"expired during a recording", Stato::rec, semplice, 11, StatoBarra::rec, false, false},
      // A notice with a click action is the satellite's undo face, never the bar's label.
      {"undo notice", Stato::nascosto, con_click, 5, StatoBarra::nascosto, false, true},
      {"undo notice while working", Stato::lavoro, con_click, 5, StatoBarra::lavoro, false, false},
      {"undo notice expired", Stato::nascosto, con_click, 12, StatoBarra::nascosto, true, false},
  };
  for (const Caso& c : casi) {
    const Indicazione i = da_mostrare(c.stato, c.avviso, c.adesso);
    EXPECT_EQ(i.stato, c.atteso) << c.nome;
    EXPECT_EQ(i.scarta_avviso, c.scarta) << c.nome;
    EXPECT_EQ(avviso_annulla_attivo(c.stato, c.avviso, c.adesso), c.annulla_attivo) << c.nome;
  }
}

TEST_F(RegoleBarra, TheLabelAndThePillSayTheStateInItsColour) {
  EXPECT_EQ(etichetta_stato(StatoBarra::rec, "")->testo, "●  Recording…");
  EXPECT_EQ(etichetta_stato(StatoBarra::rec, "")->tinta, Tinta::rosso_rec);
  EXPECT_EQ(etichetta_stato(StatoBarra::lavoro, "")->testo, "…  Transcribing   ✕");
  EXPECT_EQ(etichetta_stato(StatoBarra::lavoro, "")->tinta, Tinta::giallo_lavoro);
  EXPECT_EQ(etichetta_stato(StatoBarra::riprova, "")->testo, "↻  Retry sending");
  EXPECT_EQ(etichetta_stato(StatoBarra::avviso, "Restored")->testo, "Restored");
  EXPECT_EQ(etichetta_stato(StatoBarra::avviso, "Restored")->tinta, Tinta::accento_scuro);
  EXPECT_FALSE(etichetta_stato(StatoBarra::nascosto, ""));

  // On the pill recording and working both carry the ✕ in the text; a kept dictation has its ✕ in
  // the zone at the right end instead.
  EXPECT_EQ(contenuto_pillola(Stato::rec)->testo.testo, "●  Recording…   ✕");
  EXPECT_FALSE(contenuto_pillola(Stato::rec)->zona_scarta);
  EXPECT_EQ(contenuto_pillola(Stato::lavoro)->testo.testo, "…  Transcribing   ✕");
  EXPECT_EQ(contenuto_pillola(Stato::riprova)->testo.testo, "↻  Retry sending");
  EXPECT_TRUE(contenuto_pillola(Stato::riprova)->zona_scarta);
  EXPECT_FALSE(contenuto_pillola(Stato::nascosto));
}

TEST_F(RegoleBarra, AClickOnTheStateCancelsRetriesOrDiscards) {
  using A = AzioneStato;
  struct Caso {
    Stato stato;
    std::optional<double> x;
    A sinistro, bottone, destro;
  };
  const Caso casi[] = {
      {Stato::rec, std::nullopt, A::annulla_registrazione, A::annulla_registrazione, A::nessuna},
      {Stato::rec, 250, A::annulla_registrazione, A::annulla_registrazione, A::nessuna},
      {Stato::lavoro, std::nullopt, A::annulla_elaborazione, A::annulla_registrazione, A::nessuna},
      {Stato::riprova, std::nullopt, A::riprova_dettatura, A::scarta_riprova, A::scarta_riprova},
      {Stato::riprova, 100, A::riprova_dettatura, A::scarta_riprova, A::scarta_riprova},
      {Stato::riprova, 225.5, A::riprova_dettatura, A::scarta_riprova, A::scarta_riprova},
      // The rightmost 34 units of the pill discard the kept dictation.
      {Stato::riprova, 226, A::scarta_riprova, A::scarta_riprova, A::scarta_riprova},
      {Stato::riprova, 259, A::scarta_riprova, A::scarta_riprova, A::scarta_riprova},
      {Stato::nascosto, std::nullopt, A::nessuna, A::annulla_registrazione, A::nessuna},
  };
  for (const Caso& c : casi) {
    const std::string nome = std::to_string(static_cast<int>(c.stato)) + " at " +
                             (c.x ? std::to_string(*c.x) : std::string("label"));
    EXPECT_EQ(click_su_stato(c.stato, c.x), c.sinistro) << nome;
    EXPECT_EQ(annulla_da_bottone(c.stato), c.bottone) << nome;
    EXPECT_EQ(scarta_su_stato(c.stato), c.destro) << nome;
  }
}

TEST_F(RegoleBarra, TheButtonFaceFollowsRecorderStateConnectivityAndPointer) {
  struct Caso {
    bool registra;
    Stato stato;
    bool connessa, sopra;
    Faccia attesa;
  };
  const Caso casi[] = {
      {true, Stato::rec, true, false, Faccia::rec},
      {true, Stato::rec, true, true, Faccia::rec_hover},
      {true, Stato::rec, false, false, Faccia::rec},  // recording goes on offline
      {false, Stato::lavoro, true, true, Faccia::lavoro},
      {false, Stato::lavoro, false, false, Faccia::lavoro},
      {false, Stato::nascosto, false, true, Faccia::spento},
      {false, Stato::riprova, false, false, Faccia::spento},
      {false, Stato::nascosto, true, false, Faccia::riposo},
      {false, Stato::riprova, true, true, Faccia::hover},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(faccia_tasto(c.registra, c.stato, c.connessa, c.sopra), c.attesa)
        << c.registra << static_cast<int>(c.stato) << c.connessa << c.sopra;
  }
}

MappeMenu mappe_prova() {
  MappeMenu m;
  m.modalita = {{"Verbatim transcript", "nessuna"},
                {"Corrected text", "pulizia"},
                {"Fluent rewrite", "riscrivi"}};
  m.stile = {{"Neutral", ""}, {"Formal", "formale"}, {"informal", "informale"}};
  m.dett = {{"Automatic (detected)", ""}, {"Deutsch (German)", "de"}};
  m.uscita = {{"Original (don't translate)", ""}, {"English (en)", "inglese"}};
  m.breve_uscita = {{"", "ORIG"}, {"inglese", "EN"}};
  return m;
}

TEST_F(RegoleBarra, ChipsShowTheConfiguredChoicesAndFallBackOnUnknownOnes) {
  struct Caso {
    const char* nome;
    ConfigScelte config;
    TestiScelte atteso;
  };
  const Caso casi[] = {
      {"defaults",
       {"", "", "pulizia", "", true},
       {"Automatic (detected)", "Original (don't translate)", "Corrected text", "Neutral", "AUTO",
        "ORIG", "✓", "N", true}},
      {"chosen",
       {"de", "inglese", "riscrivi", "formale", true},
       {"Deutsch (German)", "English (en)", "Fluent rewrite", "Formal", "DE", "EN", "✍", "F",
        true}},
      {"lower-case label",
       {"", "", "nessuna", "informale", false},
       {"Automatic (detected)", "Original (don't translate)", "Verbatim transcript", "informal",
        "AUTO", "ORIG", "≡", "I", false}},
      // What a hand-edited config.json may hold: the fallbacks, never a crash or an empty chip.
      {"unknown values",
       {"xx", "klingon", "inventata", "barocco", true},
       {"Automatic (detected)", "Original (don't translate)", "Corrected text", "Neutral", "XX",
        "ORIG", "✓", "N", true}},
  };
  for (const Caso& c : casi) {
    const TestiScelte r = testi_scelte(c.config, mappe_prova());
    EXPECT_EQ(r.etichetta_dett, c.atteso.etichetta_dett) << c.nome;
    EXPECT_EQ(r.etichetta_uscita, c.atteso.etichetta_uscita) << c.nome;
    EXPECT_EQ(r.etichetta_modalita, c.atteso.etichetta_modalita) << c.nome;
    EXPECT_EQ(r.etichetta_stile, c.atteso.etichetta_stile) << c.nome;
    EXPECT_EQ(r.dett, c.atteso.dett) << c.nome;
    EXPECT_EQ(r.uscita, c.atteso.uscita) << c.nome;
    EXPECT_EQ(r.modalita, c.atteso.modalita) << c.nome;
    EXPECT_EQ(r.stile, c.atteso.stile) << c.nome;
    EXPECT_EQ(r.stile_attivo, c.atteso.stile_attivo) << c.nome;
  }
  EXPECT_EQ(simbolo_modalita("riassumi"), "∑");
  EXPECT_EQ(simbolo_modalita("coding"), "⌨");
}

TEST_F(RegoleBarra, ChoiceRowsMarkTheCurrentValue) {
  const std::vector<VoceScelta> voci = voci_scelta(mappe_prova().stile, "formale");
  ASSERT_EQ(voci.size(), 3u);
  EXPECT_EQ(voci[0].testo, "     Neutral");
  EXPECT_EQ(voci[1].testo, "●  Formal");
  EXPECT_EQ(voci[1].codice, "formale");
  EXPECT_EQ(voci[1].etichetta, "Formal");
  // A value no row has marks nothing.
  for (const VoceScelta& v : voci_scelta(mappe_prova().stile, "barocco")) {
    EXPECT_EQ(v.testo.rfind("     ", 0), 0u) << v.testo;
  }
}

TEST_F(RegoleBarra, HistoryRowsAreOneLineOf55CharactersNewestFirst) {
  const std::string lungo =
      "Prima riga del dettato\ncon un a capo\te una tabulazione   e spazi ripetuti fino a "
      "superare la misura";
  EXPECT_EQ(anteprima(lungo), "Prima riga del dettato con un a capo e una tabulazione…");
  EXPECT_EQ(anteprima("  breve\n testo "), "breve testo");
  // The 55th character is a blank: it goes before the ellipsis.
  EXPECT_EQ(anteprima(std::string(54, 'a') + " bbbb"), std::string(54, 'a') + "…");
  // Characters, not bytes.
  std::string hindi;
  for (int i = 0; i < 60; ++i) hindi += "क";
  std::string attesa;
  for (int i = 0; i < 55; ++i) attesa += "क";
  EXPECT_EQ(anteprima(hindi), attesa + "…");

  std::vector<storia::Voce> storia;
  for (int i = 0; i < 12; ++i) {
    storia::Voce v;
    v.ora = "10:" + std::to_string(10 + i);
    v.testo = "dettato " + std::to_string(i) + "\nseconda riga";
    storia.push_back(v);
  }
  const std::vector<VoceStoria> voci = voci_storia(storia);
  ASSERT_EQ(voci.size(), VOCI_STORIA_MENU);
  EXPECT_EQ(voci.front().testo, "10:21   dettato 11 seconda riga");
  EXPECT_EQ(voci.front().intero, "dettato 11\nseconda riga");
  EXPECT_EQ(voci.back().testo, "10:12   dettato 2 seconda riga");
  EXPECT_TRUE(voci_storia({}).empty());
}

TEST_F(RegoleBarra, MicrophonesStartWithTheSystemDefault) {
  const std::string predefinito = "(System default)";
  const std::vector<std::string> nomi = {"USB Mic", "Built-in"};
  const std::vector<VoceScelta> voci = voci_microfono(nomi, "Built-in", predefinito);
  ASSERT_EQ(voci.size(), 3u);
  EXPECT_EQ(voci[0].testo, "     (System default)");
  EXPECT_EQ(voci[0].codice, "");
  EXPECT_EQ(voci[1].testo, "     USB Mic");
  EXPECT_EQ(voci[2].testo, "●  Built-in");
  EXPECT_EQ(voci_microfono(nomi, "", predefinito)[0].testo, "●  (System default)");
  // The configured microphone was unplugged: nothing is marked, the default is still offered.
  const std::vector<VoceScelta> senza = voci_microfono({}, "USB Mic", predefinito);
  ASSERT_EQ(senza.size(), 1u);
  EXPECT_EQ(senza[0].testo, "     (System default)");
}

TEST_F(RegoleBarra, TheSatelliteOffersARewriteOfAtMost1500Words) {
  std::string parole_1500, parole_1501;
  for (int i = 0; i < 1500; ++i) parole_1500 += "parola ";
  parole_1501 = parole_1500 + "ancora";
  const std::string dodici =
      " uno due\ttre\nquattro cinque sei sette otto nove dieci undici dodici";
  using T = TipoProposta;
  struct Caso {
    const char* nome;
    IngressiProposta in;
    Proposta attesa;
  };
  const Caso casi[] = {
      {"twelve words", {true, true, false, false, dodici}, {T::proposta, 12}},
      {"1500 words", {true, true, false, false, parole_1500}, {T::proposta, 1500}},
      {"1501 words", {true, true, false, false, parole_1501}, {T::troppo}},
      {"nothing selected", {true, true, false, false, ""}, {}},
      {"only blanks", {true, true, false, false, " \n\t "}, {}},
      {"busy", {true, true, false, true, dodici}, {}},
      {"bar off", {false, true, false, false, dodici}, {}},
      {"working layout", {true, false, false, false, dodici}, {}},
      {"undo offer", {true, true, true, false, ""}, {T::annulla}},
      {"undo offer over a selection", {true, true, true, false, dodici}, {T::annulla}},
      {"undo offer, bar off", {false, true, true, false, ""}, {}},
      {"switched off", {true, true, false, false, dodici, true}, {}},
      {"switched off after a command: its undo stays",
       {true, true, true, false, "", true},
       {T::annulla}},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(decidi_proposta(c.in), c.attesa) << c.nome;
    // The selection is read exactly when a rewrite of it could be the answer.
    IngressiProposta con_testo = c.in;
    con_testo.selezione = dodici;
    EXPECT_EQ(proposta_possibile(c.in), decidi_proposta(con_testo).tipo == T::proposta) << c.nome;
  }
  EXPECT_EQ(conta_parole("नमस्ते दुनिया"), 2);
}

TEST_F(RegoleBarra, AwayLongerThanTheThresholdCountsFromTheFirstTimeAway) {
  struct Passo {
    bool vicino;
    double adesso;
    bool scaduta;
  };
  const Passo passi[] = {
      {true, 0.0, false},  {false, 1.0, false}, {false, 2.5, false},
      {false, 3.01, true}, {true, 3.2, false},  // near again: forgotten
      {false, 4.0, false}, {false, 5.9, false}, {false, 6.1, true},
  };
  Lontananza l;
  for (const Passo& p : passi) {
    EXPECT_EQ(l.scaduta(p.vicino, p.adesso, 2.0), p.scaduta) << p.adesso;
  }
}

TEST_F(RegoleBarra, OnlyAFreshPressOutsideTheMenusIsAClickOutside) {
  bool giu = true;  // the press that opened the menu, still held
  EXPECT_FALSE(click_fuori(true, giu, false));
  EXPECT_FALSE(click_fuori(false, giu, false));
  EXPECT_TRUE(click_fuori(true, giu, false));
  EXPECT_FALSE(click_fuori(true, giu, false));  // still the same press
  EXPECT_FALSE(click_fuori(false, giu, true));
  EXPECT_FALSE(click_fuori(true, giu, true));  // inside a menu
}

}  // namespace
}  // namespace vocara::gui
