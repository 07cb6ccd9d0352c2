// GoogleTest's main with the QApplication that widget tests need alive for the whole run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Asked for X without an X server: run on the offscreen platform, where the tests that need X
  // skip themselves, instead of failing to start at all.
  const char* piattaforma = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  if (piattaforma && std::string_view(piattaforma) == "xcb" && (!display || !*display)) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
