// The field the Wayland end-to-end test dictates into: a Qt text field in a window of its own, a
// native client of the compositor it is started in (QT_QPA_PLATFORM=wayland), pasting on Ctrl+V
// as every Qt program does.
//
//   campo_testo --testo FILE --pronto FILE
//
// --pronto receives "pronto" once the window has the keyboard focus; --testo holds the field's
// whole text, replaced atomically at every change. SIGTERM or SIGINT ends the program.

#include <signal.h>

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace {

int segnale[2];

void scrivi(const QString& percorso, const QByteArray& contenuto) {
  QSaveFile f(percorso);
  if (f.open(QIODevice::WriteOnly)) {
    f.write(contenuto);
    f.commit();
  }
}

[[noreturn]] void uso() {
  std::fprintf(stderr, "usage: campo_testo --testo FILE --pronto FILE\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QString testo, pronto;
  const QStringList a = app.arguments();
  for (int i = 1; i < a.size(); ++i) {
    if (a[i] == "--testo" && i + 1 < a.size())
      testo = a[++i];
    else if (a[i] == "--pronto" && i + 1 < a.size())
      pronto = a[++i];
    else
      uso();
  }
  if (testo.isEmpty() || pronto.isEmpty()) uso();

  // SIGTERM ends the event loop through a socket the loop watches.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, segnale) != 0) return 1;
  struct sigaction azione {};
  azione.sa_handler = [](int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(segnale[0], &c, 1);
  };
  sigaction(SIGTERM, &azione, nullptr);
  sigaction(SIGINT, &azione, nullptr);
  QSocketNotifier fine(segnale[1], QSocketNotifier::Read);
  QObject::connect(&fine, &QSocketNotifier::activated, &app, &QApplication::quit);

  QPlainTextEdit campo;
  campo.setWindowTitle("campo e2e");
  campo.resize(600, 300);
  QObject::connect(&campo, &QPlainTextEdit::textChanged,
                   [&] { scrivi(testo, campo.toPlainText().toUtf8()); });
  scrivi(testo, {});
  campo.show();
  // The compositor gives the focus once the window is mapped; the test waits for it.
  QTimer attesa;
  QObject::connect(&attesa, &QTimer::timeout, [&] {
    if (campo.hasFocus() && campo.isActiveWindow()) {
      scrivi(pronto, "pronto\n");
      attesa.stop();
    }
  });
  attesa.start(20);
  return app.exec();
}
