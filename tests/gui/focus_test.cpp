// Floating windows under a real X server: a click on them must leave the keyboard focus in the
// window where the user was typing; the onboarding presentation takes it only from Vocara's own
// window. The clicks are real X events (XTest), as a user's would be.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "ambiente_gui.h"
#include "gui/barra/presenza_barra.h"
#include "gui/flottanti.h"
#include "gui/presentazione.h"
#include "gui/scala.h"
#include "gui/toast.h"
#include "x11_aiuto.h"

namespace vocara::gui {
namespace {

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
      GTEST_SKIP() << "needs an X server (run under Xvfb)";
    }
    ASSERT_TRUE(test::x11::apri()) << "no X connection with XTest";

    // The window where the user writes: it has the focus.
    bersaglio_ = std::make_unique<QWidget>();
    bersaglio_->setWindowTitle(QStringLiteral("bersaglio"));
    auto* colonna = new QVBoxLayout(bersaglio_.get());
    campo_ = new QLineEdit(bersaglio_.get());
    colonna->addWidget(campo_);
    bersaglio_->setGeometry(40, 40, 300, 80);
    bersaglio_->show();
    bersaglio_->activateWindow();
    campo_->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == campo_; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focus_x() == bersaglio_->winId(); }, 5000));
  }
  void TearDown() override { test::x11::chiudi(); }

  WId focus_x() { return static_cast<WId>(test::x11::finestra_con_focus()); }
  void clicca(QPoint globale) { test::x11::clicca(globale.x(), globale.y()); }
  // Waits until the X server has the window where the program last put it, so that a click aimed
  // at one of its pieces lands there and not where the window was before a re-layout.
  static bool al_suo_posto(QWidget* w) {
    return QTest::qWaitFor(
        [&] {
          int x = 0, y = 0;
          return test::x11::origine(w->winId(), x, y) && x == w->x() && y == w->y();
        },
        5000);
  }
  void focus_invariato() {
    EXPECT_EQ(focus_x(), bersaglio_->winId()) << "X input focus moved";
    EXPECT_EQ(QApplication::focusWidget(), campo_);
    EXPECT_EQ(QGuiApplication::focusWindow(), bersaglio_->windowHandle());
  }

  std::unique_ptr<QWidget> bersaglio_;
  QLineEdit* campo_ = nullptr;
  Flottanti flottanti_;
};

TEST_F(FocusTest, AClickOnAFloatingWindowLeavesTheFocusWhereItWas) {
  QWidget flottante;
  auto* colonna = new QVBoxLayout(&flottante);
  auto* bottone = new QPushButton(QStringLiteral("detta"), &flottante);
  colonna->addWidget(bottone);
  int click = 0;
  QObject::connect(bottone, &QPushButton::clicked, [&] { ++click; });
  flottante.setGeometry(500, 300, 160, 60);
  flottanti_.registra(&flottante);
  flottante.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&flottante));

  clicca(bottone->mapToGlobal(bottone->rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return click == 1; }, 5000)) << "the button took the click";
  QApplication::processEvents();
  focus_invariato();

  // And a second click, once the window has been raised again by the poll step.
  flottanti_.rialza_presto();
  flottanti_.tieni_sopra();
  clicca(bottone->mapToGlobal(bottone->rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return click == 2; }, 5000));
  focus_invariato();
}

TEST_F(FocusTest, AClickOnAToastLeavesTheFocusWhereItWas) {
  Toast* t = mostra_toast(QStringLiteral("Text copied to clipboard"), flottanti_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(t));
  // A window that records the click after the toast's, so that we know the server has dealt with
  // the first one before looking at the focus.
  QWidget testimone;
  flottanti_.registra(&testimone);
  testimone.setGeometry(20, 400, 80, 40);
  int premuto = 0;
  struct Filtro : QObject {
    int* n;
    explicit Filtro(int* n) : n(n) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) ++*n;
      return false;
    }
  } filtro(&premuto);
  testimone.installEventFilter(&filtro);
  testimone.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&testimone));

  clicca(t->mapToGlobal(t->rect().center()));
  clicca(testimone.mapToGlobal(testimone.rect().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return premuto == 1; }, 5000));
  focus_invariato();
  delete t;
}

// "Try it now" starts a dictation whose text must reach the window where the user was writing:
// opened while another program has the focus, the presentation leaves it there, and its clicks
// too. Once the user comes to Vocara's main window, the keyboard goes to the presentation, which a
// user without a pointer must be able to reach.
TEST_F(FocusTest, TheOnboardingPresentationTakesTheFocusOnlyFromItsOwnWindow) {
  QWidget principale;
  principale.setWindowTitle(QStringLiteral("Vocara"));
  principale.setGeometry(400, 40, 300, 200);
  principale.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
  bersaglio_->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return focus_x() == bersaglio_->winId(); }, 5000));
  // Qt learns of the change from the X server a moment later: until then the main window still
  // counts as the active one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !principale.isActiveWindow(); }, 5000));
  int prove = 0;
  Presentazione::Collegamenti c;
  c.prova = [&] { ++prove; };
  c.finestra = &principale;
  QPointer<Presentazione> p =
      new Presentazione("shift+windows", QGuiApplication::primaryScreen()->geometry(), c);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
  focus_invariato();

  clicca(p->mapToGlobal(p->riquadro_puntino(3).center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return p->scena() == 3; }, 5000)) << "the dot took the click";
  focus_invariato();

  principale.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return focus_x() == p->winId(); }, 5000))
      << "the X input focus did not reach the presentation";
  // Qt hears of the X focus a moment after the server.
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return QApplication::focusWidget() == p->bottone_prova(); }, 5000))
      << "Try it now does not have the keyboard";

  clicca(p->mapToGlobal(p->riquadro_prova().center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return prove == 1; }, 5000)) << "the button took the click";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(p.isNull());
}

const config::Json CON_CHIAVE = {{"stt", {{"groq", {{"api_key", "gsk-prova"}, {"modello", "m"}}}}}};

TEST_F(FocusTest, TheBarItsChipsAndItsMenusTakeClicksWithoutTheFocus) {
  // Started for the tray: only the bar shows.
  test::AmbienteFinestra amb(CON_CHIAVE, true);
  PresenzaBarra& presenza = *amb.finestra->presenza();
  FinestraBarra* barra = presenza.barra().finestra();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(barra));
  const auto centro = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };

  clicca(centro(barra->tasto()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return amb.registratore->is_attivo(); }, 5000))
      << "the click on the dictation button started a recording";
  focus_invariato();
  clicca(centro(barra->tasto()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !amb.registratore->is_attivo(); }, 5000));
  focus_invariato();

  // The tab shows again once the bar is back at rest (the next tick lays it out).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return presenza.barra().stato_mostrato() == StatoBarra::nascosto &&
               barra->aletta()->isVisible();
      },
      5000));
  ASSERT_TRUE(al_suo_posto(barra));
  clicca(centro(barra->aletta()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenza.barra().espansa(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return barra->chip(Scelta::stile)->isVisible(); }, 5000));
  ASSERT_TRUE(al_suo_posto(barra));
  clicca(centro(barra->chip(Scelta::dett)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenza.popup().menu(0) != nullptr; }, 5000));
  MenuPopup* menu = presenza.popup().menu(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  focus_invariato();
  clicca(centro(menu->riga(3)));  // Deutsch
  ASSERT_TRUE(QTest::qWaitFor([&] { return amb.config->testo("lingua") == "de"; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return barra->chip(Scelta::dett)->text() == QStringLiteral("DE"); }, 5000));
  focus_invariato();
}

TEST_F(FocusTest, FiftyReLayoutsLeaveTheDictationButtonWhereTheServerHasIt) {
  test::AmbienteFinestra amb(CON_CHIAVE, true);
  BarraFlottante& barra = amb.finestra->presenza()->barra();
  FinestraBarra* f = barra.finestra();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  // The button's centre on the screen, as the X server places the window, once the server has
  // the position the program asked for.
  const auto centro_a_video = [&]() -> std::optional<int> {
    if (!al_suo_posto(f)) return std::nullopt;
    int x = 0, y = 0;
    if (!test::x11::origine(f->winId(), x, y)) return std::nullopt;
    const QRect t = f->tasto()->geometry();
    return x + t.x() + t.width() / 2;
  };
  const std::optional<int> partenza = centro_a_video();
  ASSERT_TRUE(partenza);
  for (int volta = 0; volta < 50; ++volta) {
    barra.espandi();
    barra.mostra_stato(StatoBarra::rec, "");
    barra.mostra_stato(StatoBarra::lavoro, "");
    barra.mostra_stato(StatoBarra::riprova, "");
    barra.comprimi();
    barra.mostra_stato(StatoBarra::avviso, "Restored");
    barra.mostra_stato(StatoBarra::nascosto, "");
    const std::optional<int> adesso = centro_a_video();
    ASSERT_TRUE(adesso) << "round " << volta;
    ASSERT_LT(std::abs(*adesso - *partenza), 1) << "round " << volta;
  }
}

}  // namespace
}  // namespace vocara::gui
