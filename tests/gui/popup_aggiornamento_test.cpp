#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "ambiente_gui.h"
#include "gui/flottanti.h"
#include "gui/logica/popup_aggiornamento.h"
#include "gui/popup_aggiornamento.h"
#include "gui/scala.h"

namespace vocara::gui {
namespace {

const SetupPronto SETUP{"1.20", "/tmp/vocara-linux_1.20_amd64.deb", std::string(64, 'a')};

struct Offerta : ::testing::Test {
  Flottanti flottanti;
  std::vector<SetupPronto> installati;
  std::vector<std::pair<std::string, std::string>> errori;
  std::vector<std::string> toast;
  std::vector<std::string> log;
  bool installa_fallisce = false;
  OffertaAggiornamento offerta{flottanti,
                               {[this](const SetupPronto& s) {
                                  if (installa_fallisce)
                                    throw std::runtime_error("pkexec: richiesta rifiutata");
                                  installati.push_back(s);
                                },
                                [this](const std::string& contesto, const std::exception& e) {
                                  errori.emplace_back(contesto, e.what());
                                },
                                [this](std::string r) { log.push_back(std::move(r)); },
                                [this](std::string t) { toast.push_back(std::move(t)); }}};

  void TearDown() override {
    if (offerta.popup()) delete offerta.popup();
  }
  static void lascia_chiudere() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(Offerta, AFloatingPanelAboveTheToastsThatTakesNoFocus) {
  offerta.segna_pronto(SETUP);
  offerta.mostra();
  PopupAggiornamento* p = offerta.popup();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->windowTitle(), QStringLiteral("New Vocara version ready"));
  EXPECT_EQ(p->bottone()->text(), QStringLiteral("Restart and update"));
  EXPECT_EQ(p->bottone()->size(), QSize(dp(170), dp(30)));
  EXPECT_EQ(p->bottone()->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(p->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(p->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(p->windowFlags().testFlag(Qt::WindowTransparentForInput)) << "it takes clicks";
  ASSERT_EQ(flottanti.registrate().size(), 1u);
  EXPECT_EQ(flottanti.registrate()[0], p);

  const QRect schermo = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(p->x(), (schermo.width() - p->width()) / 2);
  EXPECT_EQ(p->y(), schermo.height() - dp(190));
  EXPECT_GT(p->bottone()->geometry().left(), dp(18)) << "the text comes first";
  EXPECT_EQ(p->width() - p->bottone()->geometry().right() - 1, dp(18));

  // A new ready installer replaces the pop-up still on screen.
  offerta.mostra();
  lascia_chiudere();
  EXPECT_NE(offerta.popup(), p);
  EXPECT_EQ(QApplication::topLevelWidgets().count(p), 0);
}

TEST_F(Offerta, GoneAfterTwentyFourSecondsWhenIgnored) {
  offerta.segna_pronto(SETUP);
  offerta.mostra();
  QPointer<PopupAggiornamento> p = offerta.popup();
  auto* vita = p->findChild<QTimer*>(QStringLiteral("vita"));
  ASSERT_NE(vita, nullptr);
  EXPECT_TRUE(vita->isActive());
  EXPECT_TRUE(vita->isSingleShot());
  EXPECT_EQ(vita->interval(), 24000);
  // Its end, brought forward.
  vita->start(0);
  QTRY_VERIFY_WITH_TIMEOUT(p.isNull(), 5000);
  EXPECT_TRUE(installati.empty());
}

TEST_F(Offerta, TheButtonInstallsTheReadyInstaller) {
  offerta.segna_pronto(SETUP);
  offerta.mostra();
  QPointer<PopupAggiornamento> p = offerta.popup();
  QTest::mouseClick(p->bottone(), Qt::LeftButton);
  ASSERT_EQ(installati.size(), 1u);
  EXPECT_EQ(installati[0].percorso, SETUP.percorso);
  EXPECT_EQ(installati[0].sha256, SETUP.sha256);
  lascia_chiudere();
  EXPECT_TRUE(p.isNull());
  EXPECT_TRUE(toast.empty());
  EXPECT_TRUE(errori.empty());
}

TEST_F(Offerta, AnInstallationThatCannotStartIsLoggedAndShown) {
  installa_fallisce = true;
  offerta.segna_pronto(SETUP);
  offerta.mostra();
  QTest::mouseClick(offerta.popup()->bottone(), Qt::LeftButton);
  ASSERT_EQ(errori.size(), 1u);
  EXPECT_EQ(errori[0],
            (std::pair<std::string, std::string>{"aggiornamento", "pkexec: richiesta rifiutata"}));
  EXPECT_EQ(toast, std::vector<std::string>{"Update check failed — try again later"});
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("pkexec: richiesta rifiutata"), std::string::npos);
}

TEST(FinestraAggiornamento, AnUpdateReadyOnAnotherThreadShowsThePopUpAtTheNextTick) {
  test::AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  std::thread([&f] { f.aggiornamento_pronto(SETUP); }).join();
  EXPECT_EQ(f.aggiornamento().popup(), nullptr) << "only the interface thread builds it";
  amb.tick();
  PopupAggiornamento* p = f.aggiornamento().popup();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isVisible());
  // Nothing installs in this window: the click says so instead of doing nothing.
  QTest::mouseClick(p->bottone(), Qt::LeftButton);
  amb.tick();
  EXPECT_TRUE(amb.nel_log("[AGGIORNAMENTO] Installazione non avviata"));
}

}  // namespace
}  // namespace vocara::gui
