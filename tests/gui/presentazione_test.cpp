// The onboarding presentation as the user meets it: opened once on the first start and remembered
// before it opens, "Skip" and "Try it now" by pointer and by keyboard, the dots, its texts in every
// language with the real fonts, and nothing left running once it is closed.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "ambiente_gui.h"
#include "gui/font.h"
#include "gui/presentazione.h"
#include "gui/scala.h"

namespace vocara::gui {
namespace {

namespace pres = logica::presentazione;
using test::AmbienteFinestra;

const config::Json PRIMO_AVVIO = {
    {"presentazione_vista", nullptr},
    {"stt", {{"groq", {{"api_key", "gsk-prova"}, {"modello", "m"}}}}}};

config::Json su_disco(const AmbienteFinestra& amb) {
  std::ifstream f(amb.config->percorso());
  return config::Json::parse(f, nullptr, false);
}

// The main window the user is in, as on a first start: the presentation takes the keyboard.
void finestra_attiva(AmbienteFinestra& amb) {
  amb.finestra->root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(amb.finestra->root()));
}

// The presentation once it has opened (it waits for the main window to settle first).
Presentazione* aperta(AmbienteFinestra& amb) {
  if (!QTest::qWaitFor([&] { return amb.finestra->presentazione() != nullptr; }, 10000)) {
    return nullptr;
  }
  return amb.finestra->presentazione();
}

void clicca(Presentazione* p, QRect dove) {
  QTest::mouseClick(p, Qt::LeftButton, {}, dove.center());
}

void clicca(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton);
}

// What a screen reader is told a control is called.
QString nome_accessibile(QObject* o) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
  return i ? i->text(QAccessible::Name) : QString();
}

bool chiusa(QPointer<Presentazione>& p) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return p.isNull();
}

TEST(Presentazione, TheFirstStartOpensItOnceAndTheConfigurationRemembersItBeforeItShows) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  EXPECT_EQ(amb.finestra->presentazione(), nullptr) << "the main window comes first";
  Presentazione* p = aperta(amb);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(su_disco(amb).value("presentazione_vista", false), true);
  amb.tick();
  EXPECT_TRUE(amb.nel_log("[PRESENTAZIONE] Aperta"));
  EXPECT_TRUE(p->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(p->scena(), pres::SCENA_BARRA);
}

// A keyboard or screen-reader user: the title and the text are read, the two choices are buttons
// with the catalogue's texts, the focus is on "Try it now" as it opens, Tab goes to "Skip" and
// back, and Escape skips.
TEST(Presentazione, TheKeyboardReachesItsChoicesAndAScreenReaderReadsIt) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  finestra_attiva(amb);
  QPointer<Presentazione> p = aperta(amb);
  ASSERT_TRUE(p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(p));
  EXPECT_EQ(nome_accessibile(p), QString::fromStdString(traduzioni::t("pres_titolo")));
  EXPECT_EQ(nome_accessibile(p->titolo()), QString::fromStdString(traduzioni::t("pres_titolo")));
  EXPECT_EQ(nome_accessibile(p->sottotitolo()),
            QString::fromStdString(traduzioni::t("pres_sotto")));
  EXPECT_EQ(nome_accessibile(p->tela()), QString::fromStdString(traduzioni::t("pres_scena_1")))
      << "the canvas is named by the scene it plays";
  for (const auto& [bottone, chiave] :
       {std::pair{p->bottone_prova(), "pres_prova"}, std::pair{p->bottone_salta(), "pres_salta"}}) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(bottone);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->role(), QAccessible::Button) << chiave;
    EXPECT_EQ(i->text(QAccessible::Name), QString::fromStdString(traduzioni::t(chiave)));
    ASSERT_NE(i->actionInterface(), nullptr);
    EXPECT_TRUE(
        i->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(i->state().focusable) << chiave;
  }
  EXPECT_EQ(QApplication::focusWidget(), p->bottone_prova());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), p->bottone_salta());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), p->bottone_prova()) << "Tab stays inside the pop-up";

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(chiusa(p));
  amb.tick();
  EXPECT_FALSE(amb.registratore->is_attivo()) << "Escape skips: no dictation";
}

TEST(Presentazione, ReturnOnTryItNowStartsTheDictation) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  finestra_attiva(amb);
  QPointer<Presentazione> p = aperta(amb);
  ASSERT_TRUE(p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(p));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(chiusa(p));
  amb.tick();
  EXPECT_TRUE(amb.registratore->is_attivo());
}

// Opened while another program has the keyboard, it leaves it there ("Try it now" pastes there);
// once the user comes to Vocara's window, the keys go to the presentation, as to a dialog.
TEST(Presentazione, ItTakesTheKeyboardOnlyFromItsOwnWindow) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  QWidget altro_programma;
  altro_programma.setGeometry(10, 10, 200, 100);
  altro_programma.show();
  altro_programma.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&altro_programma));
  QPointer<Presentazione> p = aperta(amb);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->testAttribute(Qt::WA_ShowWithoutActivating))
      << "shown without asking for the focus";

  // The main window activated: the presentation takes the keys from it at once.
  amb.finestra->root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(p));
  EXPECT_EQ(QApplication::focusWidget(), p->bottone_prova());
}

// Put in the tray, the main window takes the presentation along: nobody would see it there, and
// it would stand between a keyboard user and the window once shown again.
TEST(Presentazione, HidingTheMainWindowClosesItAsSkipped) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  QPointer<Presentazione> p = aperta(amb);
  ASSERT_TRUE(p);
  amb.finestra->root()->hide();
  EXPECT_TRUE(chiusa(p));
  amb.tick();
  EXPECT_FALSE(amb.registratore->is_attivo());
  amb.finestra->root()->show();
  QTest::qWait(100);
  EXPECT_EQ(amb.finestra->presentazione(), nullptr) << "it never opens again";
}

TEST(Presentazione, NotOnAStartInTheTrayNorOnceSeen) {
  struct Caso {
    const char* nome;
    config::Json modifiche;
    bool nel_tray;
    config::Json vista_dopo;
  };
  const Caso casi[] = {
      // At login: left for the next start the user makes, so the flag stays unset.
      {"in the tray", PRIMO_AVVIO, true, nullptr},
      {"seen", {{"presentazione_vista", true}}, false, true},
  };
  for (const Caso& c : casi) {
    AmbienteFinestra amb(c.modifiche, c.nel_tray);
    QTest::qWait(pres::PRESENTAZIONE_DOPO_MS + 500);
    EXPECT_EQ(amb.finestra->presentazione(), nullptr) << c.nome;
    EXPECT_EQ(amb.config->valore("presentazione_vista"), c.vista_dopo) << c.nome;
  }
}

TEST(Presentazione, SkipClosesItAndStartsNothing) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  QPointer<Presentazione> p = aperta(amb);
  ASSERT_TRUE(p);
  QPointer<QWidget> tela = p->tela();
  EXPECT_EQ(p->bottone_salta()->geometry(), p->riquadro_salta());
  clicca(p->bottone_salta());
  EXPECT_TRUE(chiusa(p));
  EXPECT_TRUE(tela.isNull()) << "its canvas and the canvas's timer are gone with it";
  amb.tick();
  EXPECT_FALSE(amb.registratore->is_attivo());
  EXPECT_EQ(amb.config->valore("presentazione_vista"), true);
}

TEST(Presentazione, TryItNowClosesItAndARecordingStartsWithinOneTick) {
  AmbienteFinestra amb(PRIMO_AVVIO);
  QPointer<Presentazione> p = aperta(amb);
  ASSERT_TRUE(p);
  // A press that leaves the button before the release is no click.
  QPushButton* prova = p->bottone_prova();
  EXPECT_EQ(prova->geometry(), p->riquadro_prova());
  QTest::mousePress(prova, Qt::LeftButton);
  QTest::mouseRelease(prova, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_FALSE(chiusa(p));

  clicca(prova);
  EXPECT_TRUE(chiusa(p));
  EXPECT_FALSE(amb.registratore->is_attivo()) << "through the action queue, as the tray's entry";
  amb.tick();
  EXPECT_TRUE(amb.registratore->is_attivo());
  amb.tick();
  EXPECT_TRUE(amb.nel_log("[REC] Sto registrando"));
}

TEST(Presentazione, ADotShowsItsSceneFromTheStartAndTheLoopGoesOnFromThere) {
  std::int64_t ora = 0;
  Presentazione::Collegamenti c;
  c.orologio_ms = [&ora] { return ora; };
  auto* p = new Presentazione("f9", QRect(0, 0, 1920, 1080), c);
  QPointer<Presentazione> vivo = p;
  const auto testi = [&] {
    std::vector<std::string> r;
    for (const pres::Forma& f : p->tela()->forme()) {
      if (f.tipo == pres::Tipo::scritta) r.push_back(f.testo);
    }
    return r;
  };
  const auto mostra = [&](const std::string& t) {
    const std::vector<std::string> v = testi();
    return std::find(v.begin(), v.end(), t) != v.end();
  };
  const std::string grezzo = traduzioni::t("pres_demo_grezzo");

  // Scene 3 typing; the dot of scene 5 stops it and shows the rough text selected.
  ora += 2 * pres::DURATA_SCENA_MS + 200;
  p->tela()->aggiorna();
  ASSERT_EQ(p->scena(), pres::SCENA_PULITO);
  clicca(p, p->riquadro_puntino(pres::SCENA_RISCRIVI));
  EXPECT_EQ(p->scena(), pres::SCENA_RISCRIVI);
  EXPECT_TRUE(mostra(grezzo));
  EXPECT_TRUE(p->tela()->in_attesa());
  // Less than 1.3 s later, before any rewrite, the dot of scene 2: from its start.
  ora += 1000;
  p->tela()->aggiorna();
  clicca(p, p->riquadro_puntino(pres::SCENA_HOTKEY));
  EXPECT_EQ(p->scena(), pres::SCENA_HOTKEY);
  EXPECT_TRUE(mostra("F9")) << "the key cap shows the configured combination";
  ora += pres::DURATA_SCENA_MS - 1;
  p->tela()->aggiorna();
  EXPECT_EQ(p->scena(), pres::SCENA_HOTKEY);
  ora += 1;
  p->tela()->aggiorna();
  EXPECT_EQ(p->scena(), pres::SCENA_PULITO) << "3.2 s after the click, the next scene";
  delete p;
}

// On a dense screen the interface scale doubles: the pop-up, its canvas and its texts are drawn at
// twice the size (not enlarged from a smaller picture), and a scale change while it shows lays it
// out again.
TEST(Presentazione, AtTwiceTheScaleEverythingIsTwiceAsLargeAndInProportion) {
  Presentazione::Collegamenti c;
  c.orologio_ms = [] { return std::int64_t{0}; };
  const QRect schermo(0, 0, 3840, 2160);
  Presentazione uno("shift+windows", schermo, c);
  const QSize tela_1 = uno.tela()->size();
  const QSize popup_1 = uno.size();
  const QRect prova_1 = uno.riquadro_prova();
  const std::vector<pres::Forma> forme_1 = uno.tela()->forme();
  const double px_1 = uno.tela()->px(1);
  std::vector<double> larghezze_1;
  for (const pres::Forma& f : forme_1) {
    larghezze_1.push_back(uno.tela()->misura(f.testo, f.dimensione, f.grassetto));
  }
  imposta_scala(2.0);
  Presentazione due("shift+windows", schermo, c);
  uno.disponi();
  imposta_scala(1.0);

  EXPECT_NEAR(due.tela()->width(), 2 * tela_1.width(), 1);
  EXPECT_NEAR(due.tela()->height(), 2 * tela_1.height(), 1);
  EXPECT_NEAR(due.width(), 2 * popup_1.width(), 2);
  EXPECT_NEAR(due.height(), 2 * popup_1.height(), 6) << "text lines round to whole pixels";
  EXPECT_NEAR(due.riquadro_prova().width(), 2 * prova_1.width(), 2);
  EXPECT_NEAR(due.riquadro_prova().height(), 2 * prova_1.height(), 2);
  EXPECT_EQ(uno.size(), due.size()) << "laid out again at the new scale";
  EXPECT_EQ(uno.tela()->size(), due.tela()->size());
  // The same texts at the same sizes in design units, twice as many pixels each, so they take
  // the same share of the canvas (within the rounding of a font to whole pixels).
  EXPECT_DOUBLE_EQ(due.tela()->px(1), 2 * px_1);
  const std::vector<pres::Forma>& forme_2 = due.tela()->forme();
  ASSERT_EQ(forme_1.size(), forme_2.size());
  for (std::size_t i = 0; i < forme_1.size(); ++i) {
    if (forme_1[i].tipo != pres::Tipo::scritta) continue;
    EXPECT_EQ(forme_1[i].testo, forme_2[i].testo);
    EXPECT_DOUBLE_EQ(forme_1[i].dimensione, forme_2[i].dimensione) << forme_1[i].testo;
    const double l2 =
        due.tela()->misura(forme_2[i].testo, forme_2[i].dimensione, forme_2[i].grassetto);
    EXPECT_NEAR(l2, larghezze_1[i], 0.08 * larghezze_1[i] + 1) << forme_1[i].testo;
  }
}

// The canvas with the fonts it really uses: in each of the seven languages every text fits its
// box at a size that still reads as the design meant (a translation that would need to shrink
// more is too long for its place).
TEST(Presentazione, EveryTextFitsItsBoxInEveryLanguageWithTheRealFonts) {
  for (const traduzioni::NomeNativo& lingua : traduzioni::NOMI_NATIVI) {
    traduzioni::imposta_lingua(lingua.codice);
    applica_font_lingua(lingua.codice);
    std::int64_t ora = 0;
    Presentazione::Collegamenti c;
    c.orologio_ms = [&ora] { return ora; };
    Presentazione p("ctrl+alt+shift+d", QRect(0, 0, 1920, 1080), c);
    const pres::TestiScene testi = pres::testi_dal_catalogo("ctrl+alt+shift+d");
    double minimo = 1;
    std::string piu_stretto;
    for (int s = 0; s < pres::SCENE; ++s) {
      for (int ms : {0, 1299, pres::DURATA_SCENA_MS - 1}) {
        p.vai_a(s);
        ora += ms;
        p.tela()->aggiorna();
        // The same frame with nothing too wide: the sizes of the design.
        const std::vector<pres::Forma> piene = pres::scena(
            p.tela()->momento(), testi, [](std::string_view, double, bool) { return 0.0; });
        const std::vector<pres::Forma>& forme = p.tela()->forme();
        ASSERT_EQ(forme.size(), piene.size());
        for (std::size_t i = 0; i < forme.size(); ++i) {
          const pres::Forma& f = forme[i];
          if (f.tipo != pres::Tipo::scritta) continue;
          EXPECT_LE(p.tela()->misura(f.testo, f.dimensione, f.grassetto), f.r.larghezza() + 1e-6)
              << lingua.codice << " \"" << f.testo << "\"";
          if (f.dimensione / piene[i].dimensione < minimo) {
            minimo = f.dimensione / piene[i].dimensione;
            piu_stretto = f.testo;
          }
        }
      }
    }
    EXPECT_GE(minimo, 0.8) << lingua.codice << ": \"" << piu_stretto << "\" is shrunk to "
                           << minimo;
  }
  traduzioni::imposta_lingua("en");
  applica_font_lingua("en");
}

}  // namespace
}  // namespace vocara::gui
