// The dictation key's lines for the Settings page: what the copy button puts on the clipboard.

#include "gui/riquadro_scorciatoia.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "stampa_qt.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

TEST(RiquadroScorciatoia, TheButtonCopiesExactlyTheLinesShown) {
  traduzioni::imposta_lingua("en");
  const platform::GuidaScorciatoia guida{
      "scorc_sway",
      {"bindsym --no-repeat Shift+Super_L exec /usr/bin/vocara --ptt press",
       "bindsym --release Shift+Super_L exec /usr/bin/vocara --ptt release"}};
  RiquadroScorciatoia r(guida);
  QGuiApplication::clipboard()->setText(QStringLiteral("prima"));
  auto* righe = r.findChild<QPlainTextEdit*>();
  auto* bottone = r.findChild<QPushButton*>();
  ASSERT_NE(righe, nullptr);
  ASSERT_NE(bottone, nullptr);
  EXPECT_EQ(righe->toPlainText(), r.righe());
  EXPECT_EQ(bottone->text(), QStringLiteral("Copy"));
  QTest::mouseClick(bottone, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("bindsym --no-repeat Shift+Super_L exec /usr/bin/vocara --ptt press\n"
                           "bindsym --release Shift+Super_L exec /usr/bin/vocara --ptt release"));
  EXPECT_EQ(bottone->text(), QStringLiteral("Copied"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return bottone->text() == QStringLiteral("Copy"); },
                              RiquadroScorciatoia::COPIATO_MS * 4));
}

TEST(RiquadroScorciatoia, WithNothingToAddThereIsNothingToCopy) {
  traduzioni::imposta_lingua("en");
  RiquadroScorciatoia r(platform::GuidaScorciatoia{"scorc_x11", {}});
  EXPECT_EQ(r.findChild<QPushButton*>(), nullptr);
  EXPECT_EQ(r.findChild<QPlainTextEdit*>(), nullptr);
  EXPECT_TRUE(r.righe().isEmpty());
}

}  // namespace
}  // namespace vocara::gui
