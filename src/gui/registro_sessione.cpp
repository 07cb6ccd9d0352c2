#include "gui/registro_sessione.h"

#include <cstdio>
#include <cstdlib>

namespace vocara::gui {

namespace {

// VOCARA_DEBUG as the user started the program, on every system (Windows has no debug log file,
// but a terminal to print to all the same).
bool eco_su_terminale() {
  static const bool eco = [] {
    const char* debug = std::getenv("VOCARA_DEBUG");
    return debug && *debug;
  }();
  return eco;
}

}  // namespace

void RegistroSessione::inserisci(const std::string& riga) {
  righe_.push_back(riga);
  while (righe_.size() > MAX_RIGHE_LOG) righe_.pop_front();
  if (eco_su_terminale()) {
    std::fwrite(riga.data(), 1, riga.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  emit riga_aggiunta(QString::fromStdString(riga));
}

}  // namespace vocara::gui
