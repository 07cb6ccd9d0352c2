#pragma once
// Running the small external tools of the Linux desktop (clipboard, synthetic keys, screen query):
// always by their full path with an argument list, never through a shell, and never keeping the
// caller beyond a time limit.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::piattaforma {

struct EsitoComando {
  bool avviato = false;  // the program could be started at all
  bool scaduto = false;  // it was still running at the time limit and has been killed
  int codice = -1;       // exit status when it ended by itself; -1 when killed by a signal
  std::string uscita;    // its standard output, when asked for

  bool riuscito() const { return avviato && !scaduto && codice == 0; }
};

// Runs `programma` with `argomenti` (argv[0] is the program's file name) and waits at most `limite`
// for it to end. Standard input and error are the null device; standard output is captured when
// `cattura_uscita`, else the null device too. On time-out the program and everything it started in
// its process group are killed and the program is reaped before returning.
EsitoComando esegui_con_limite(const std::filesystem::path& programma,
                               const std::vector<std::string>& argomenti,
                               std::chrono::milliseconds limite, bool cattura_uscita = false);

// How long the process started for a tool that takes a text on its standard input is watched
// for its exit status (a clipboard tool ends it as soon as it holds the clipboard, leaving a copy
// of itself in the background), and how long writing the text to it may take. The clipboard
// tools end within milliseconds on an idle desktop, but on a busy one their start alone can take
// half a second: a shorter watch would read a tool still starting as one already holding the
// clipboard, and the paste that follows would insert what the clipboard held before.
inline constexpr std::chrono::milliseconds ATTESA_ESITO_AVVIO{2000};
inline constexpr std::chrono::milliseconds LIMITE_SCRITTURA_INGRESSO{3000};

// Starts `programma` in a session of its own, with `ingresso` on its standard input (closed after
// it) and standard output and error on the null device, so that it can keep running after this
// call and after this program. The process started is watched for ATTESA_ESITO_AVVIO at most: an
// exit status of 0 is success, any other status a failure (a clipboard tool that cannot reach its
// display server); still running then, it holds the clipboard itself and is not waited for. True
// when it was started and did not fail.
bool avvia_con_ingresso(const std::filesystem::path& programma,
                        const std::vector<std::string>& argomenti, std::string_view ingresso);

}  // namespace vocara::piattaforma
