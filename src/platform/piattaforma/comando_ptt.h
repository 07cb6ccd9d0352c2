#pragma once
// Both ends of the control command's socket on Linux: the server in the running copy and the
// client that `vocara --ptt` runs, each with the path passed in so that tests use their own.
//
// The socket sits next to the instance lock ($XDG_RUNTIME_DIR, else the temporary folder, which
// other users share). Either end trusts it only when it is a socket of this user that nobody else
// may open, in a folder nobody else can replace it in, and only talks to a peer of the same user.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/comando_ptt.h"
#include "platform/piattaforma/sveglia.h"

namespace vocara::piattaforma {

enum class AzionePtt { premi, rilascia, alterna };

// "press", "release", "toggle"; nothing for anything else.
std::optional<AzionePtt> azione_ptt(std::string_view testo);

std::filesystem::path percorso_socket_comando();

// Longest wait of the client for the running copy's answer, which comes once the press or release
// has been carried out (starting the microphone takes a moment).
inline constexpr std::chrono::seconds ATTESA_RISPOSTA{10};

enum class StatoSocket { sicuro, assente, non_sicuro };
// `utente`: whose socket it must be (this process's user in the program).
StatoSocket verifica_socket(const std::filesystem::path& socket, uid_t utente);

platform::EsitoPtt invia_comando(const std::filesystem::path& socket, std::string_view comando);

class ServerComando {
 public:
  ServerComando(std::filesystem::path socket, std::function<void(AzionePtt)> esegui,
                std::function<void(const std::string&)> log);
  // Stops listening, waits for the thread and removes the socket.
  ~ServerComando();
  ServerComando(const ServerComando&) = delete;
  ServerComando& operator=(const ServerComando&) = delete;

  // Creates the socket (replacing a leftover of this user's) and starts the thread. False, with
  // the reason in the log, when the path holds something that is not this user's socket or the
  // socket cannot be made.
  bool avvia();

 private:
  void ciclo();
  // False, with a log line, when the peer is another user.
  bool del_nostro_utente(int cliente);
  void servi(int cliente, const std::string& riga);

  std::filesystem::path socket_;
  std::function<void(AzionePtt)> esegui_;
  std::function<void(const std::string&)> log_;
  int ascolto_ = -1;
  Sveglia sveglia_;
  ino_t inode_ = 0;
  std::thread filo_;
};

}  // namespace vocara::piattaforma
