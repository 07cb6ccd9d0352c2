#include "gui/avvio_interfaccia.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/finestre.h"
#include "platform/istanza.h"

namespace vocara::gui {

namespace {

bool chiede_tray(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tray") == 0) return true;
  }
  return false;
}

}  // namespace

void esegui_interfaccia(int argc, char** argv, config::Configurazione& config,
                        dettatura::AppDettatura& app, ServiziFinestra servizi,
                        const std::function<void(Finestra&)>& dopo_la_finestra) {
  // Read by QApplication as it starts.
  if (const std::string qpa = platform::finestre::piattaforma_qt(); !qpa.empty())
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(qpa));
  // QApplication keeps a reference to argc for its whole life.
  static int argc_app = argc;
  QApplication applicazione(argc_app, argv);
  QApplication::setApplicationName(QStringLiteral("Vocara"));
  QApplication::setDesktopFileName(QStringLiteral("vocara"));
  // Closing the main window only puts it in the tray; the tray's Quit ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // Never destroyed: background threads may still hold the window when the loop returns, and the
  // process ends right after without running any destructor.
  auto* finestra = new Finestra(config, app, std::move(servizi), chiede_tray(argc, argv));
  if (dopo_la_finestra) dopo_la_finestra(*finestra);
  const int esito = finestra->avvia();
  // A dictation under way pastes and stores its entry first: cut short, its history entry would
  // be lost and a half-written copy of the history left behind.
  if (!app.attendi_dettature(dettatura::ATTESA_ALLA_CHIUSURA))
    std::fputs("[CHIUSURA] Una dettatura in corso non ha finito in tempo.\n", stdout);
  platform::rilascia_istanza();
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(esito);
}

void mostra_messaggio(const std::string& titolo, const std::string& testo, bool errore) {
  std::unique_ptr<QApplication> propria;
  if (!QApplication::instance()) {
    static int argc = 1;
    static char nome[] = "vocara";
    static char* argv[] = {nome, nullptr};
    propria = std::make_unique<QApplication>(argc, argv);
  }
  const QString t = QString::fromStdString(titolo);
  const QString m = QString::fromStdString(testo);
  if (errore) {
    QMessageBox::critical(nullptr, t, m);
  } else {
    QMessageBox::information(nullptr, t, m);
  }
}

}  // namespace vocara::gui
