#pragma once
// Start at login, with the program's own executable and --tray.

namespace vocara::platform {

inline constexpr const char* NOME_AVVIO = "Vocara";

bool leggi_avvio_automatico();
// Throws on failure, except that switching off something that is not there is no failure.
void imposta_avvio_automatico(bool attiva);

}  // namespace vocara::platform
