#include "gui/registro_sessione.h"

#include <cstdio>

namespace vocara::gui {

void RegistroSessione::inserisci(const std::string& riga) {
  righe_.push_back(riga);
  while (righe_.size() > MAX_RIGHE_LOG) righe_.pop_front();
  std::fwrite(riga.data(), 1, riga.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  emit riga_aggiunta(QString::fromStdString(riga));
}

}  // namespace vocara::gui
