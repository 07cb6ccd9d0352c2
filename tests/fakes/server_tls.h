#pragma once
// A TLS server on 127.0.0.1 with a certificate of its own, signed by nobody the system trusts:
// requests fail against it unless they trust `autorita()`, a PEM file written for that server
// alone. GET and POST answer a small JSON body; a HEAD answers the GET's headers.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "comune/cartella_temporanea.h"

namespace httplib {
class SSLServer;
}

namespace vocara::test {

class ServerTls {
 public:
  // `tieni_aperte`: connections stay open for the client's next request (up to a second of
  // silence); otherwise each one ends with its answer.
  explicit ServerTls(bool tieni_aperte = true);
  ~ServerTls();
  ServerTls(const ServerTls&) = delete;
  ServerTls& operator=(const ServerTls&) = delete;

  std::string url(const std::string& percorso) const;
  std::filesystem::path autorita() const { return cartella_ / "autorita.pem"; }
  // Requests that reached a handler (HEAD included).
  int raggiunto() const { return raggiunto_; }

 private:
  CartellaTemporanea cartella_;
  std::unique_ptr<httplib::SSLServer> server_;
  int porta_ = 0;
  std::atomic<int> raggiunto_{0};
  std::thread ascolto_;
};

}  // namespace vocara::test
