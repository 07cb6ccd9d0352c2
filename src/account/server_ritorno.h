#pragma once
// The loopback server that hears the browser come back from the web site's sign-in. Every program
// on the machine can reach 127.0.0.1, so the server gives nobody more than a moment and a few
// bytes: one request per connection, read within LIMITE_CONNESSIONE and within MAX_RICHIESTA_BYTE,
// then the connection is closed; several connections are served at once, so one slow client never
// keeps the browser waiting; a stop cuts at once the requests still being read.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>

namespace vocara::account {

inline constexpr std::chrono::milliseconds LIMITE_CONNESSIONE{2000};
// The request line and headers of a browser's GET, with room to spare.
inline constexpr std::size_t MAX_RICHIESTA_BYTE = 16 * 1024;
inline constexpr std::size_t ADDETTI_RITORNO = 8;

class ServerRitorno : public httplib::Server {
 public:
  ServerRitorno();
  // Stops listening and cuts every request still being read: the sign-in never waits on a
  // client to finish.
  void ferma();

 private:
  bool process_and_close_socket(socket_t sock) override;
  std::atomic<bool> fermo_{false};
};

}  // namespace vocara::account
