#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include "gui/flottanti.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/toast.h"

namespace vocara::gui {
namespace {

QColor colore_pillola(Toast* t) {
  return t->grab().toImage().pixelColor(t->width() / 2, 3);
}

struct ToastTest : ::testing::Test {
  Flottanti flottanti;
  std::vector<QPointer<Toast>> creati;
  Toast* mostra(const QString& testo) {
    creati.emplace_back(mostra_toast(testo, flottanti));
    return creati.back();
  }
  void TearDown() override {
    for (auto& t : creati) delete t.data();
    Tema::istanza().imposta(false);
  }
};

TEST_F(ToastTest, AWarningTextMakesARedToastThatStaysLonger) {
  Toast* errore = mostra(QStringLiteral("⚠ No internet connection"));
  Toast* normale = mostra(QStringLiteral("Dictionary saved"));
  EXPECT_TRUE(errore->errore());
  EXPECT_EQ(errore->durata_ms(), Toast::TOAST_ERRORE_MS);
  EXPECT_FALSE(normale->errore());
  EXPECT_EQ(normale->durata_ms(), Toast::TOAST_MS);
  EXPECT_EQ(colore_pillola(errore), Toast::PILLOLA_ERRORE);
  EXPECT_EQ(colore_pillola(normale), QColor(SFONDO_CARTA.chiaro));
}

TEST_F(ToastTest, AnOpenToastFollowsTheTheme) {
  Toast* t = mostra(QStringLiteral("Text copied"));
  Tema::istanza().imposta(true);
  EXPECT_EQ(colore_pillola(t), QColor(SFONDO_CARTA.scuro));
}

TEST_F(ToastTest, SizeAndPlaceAtTheBottomCentreOfTheScreen) {
  const QRect schermo = QGuiApplication::primaryScreen()->geometry();
  Toast* breve = mostra(QStringLiteral("Ok"));
  EXPECT_EQ(breve->height(), dp(54)) << "a one-word toast is still 54 px high";
  EXPECT_EQ(breve->x(), (schermo.width() - breve->width()) / 2);
  EXPECT_EQ(breve->y(), schermo.height() - dp(136) - breve->height());

  QString lungo;
  for (int i = 0; i < 60; ++i) lungo += QStringLiteral("parola ");
  Toast* lungo_t = mostra(lungo.trimmed());
  EXPECT_GT(lungo_t->height(), dp(54)) << "a text wider than the screen wraps";
  EXPECT_LE(lungo_t->width(), schermo.width() - dp(160) + dp(56));
}

TEST_F(ToastTest, ToastsAreFloatingWindowsStackedNewestLast) {
  Toast* primo = mostra(QStringLiteral("primo"));
  Toast* secondo = mostra(QStringLiteral("secondo"));
  const auto& registrate = flottanti.registrate();
  ASSERT_EQ(registrate.size(), 2u);
  EXPECT_EQ(registrate[0], primo);
  EXPECT_EQ(registrate[1], secondo);
  EXPECT_EQ(primo->geometry().bottom(), secondo->geometry().bottom()) << "the same place";
  for (Toast* t : {primo, secondo}) {
    EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(t->windowFlags().testFlag(Qt::WindowTransparentForInput)) << "toasts take no click";
    EXPECT_TRUE(t->testAttribute(Qt::WA_ShowWithoutActivating));
  }
  // A closed toast leaves the list at the next re-raise.
  delete primo;
  flottanti.rialza_presto();
  flottanti.tieni_sopra();
  ASSERT_EQ(flottanti.registrate().size(), 1u);
  EXPECT_EQ(flottanti.registrate()[0], secondo);
}

TEST_F(ToastTest, AToastEndsByItself) {
  QPointer<Toast> t = mostra(QStringLiteral("breve"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return t.isNull(); }, Toast::TOAST_MS + 3000));
}

}  // namespace
}  // namespace vocara::gui
