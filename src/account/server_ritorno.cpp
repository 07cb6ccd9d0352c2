#include "account/server_ritorno.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/portabile.h"

namespace vocara::account {

namespace {

using Orologio = std::chrono::steady_clock;

// One connection's stream, read against one deadline and one byte budget for the whole request
// (cpp-httplib's own stream waits afresh for every read, so a client sending a byte a second
// would never be cut off). The wait is taken in short steps so that a stop is heard at once.
class FlussoLimitato : public httplib::Stream {
 public:
  FlussoLimitato(socket_t sock, const std::atomic<bool>& fermo)
      : sock_(sock), fermo_(fermo), scadenza_(Orologio::now() + LIMITE_CONNESSIONE) {}

  bool is_readable() const override { return attendi(false); }
  bool is_writable() const override { return attendi(true); }

  ssize_t read(char* ptr, std::size_t size) override {
    if (inizio_ < fine_) return dal_buffer(ptr, size);
    if (letti_ >= MAX_RICHIESTA_BYTE || !attendi(false)) return -1;
    const std::size_t quanti = std::min(buffer_.size(), MAX_RICHIESTA_BYTE - letti_);
    const ssize_t n = httplib::detail::read_socket(sock_, buffer_.data(), quanti, 0);
    if (n <= 0) return n;
    letti_ += static_cast<std::size_t>(n);
    inizio_ = 0;
    fine_ = static_cast<std::size_t>(n);
    return dal_buffer(ptr, size);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    if (!attendi(true)) return -1;
    return httplib::detail::send_socket(sock_, ptr, size, 0);
  }

  // The handler does not look at the peer: every local program is the same to it.
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip.clear();
    port = 0;
  }
  socket_t socket() const override { return sock_; }

 private:
  ssize_t dal_buffer(char* ptr, std::size_t size) {
    const std::size_t n = std::min(size, fine_ - inizio_);
    std::memcpy(ptr, buffer_.data() + inizio_, n);
    inizio_ += n;
    return static_cast<ssize_t>(n);
  }

  // A stop cuts what is still being read; an answer already decided (the page of the request that
  // brought the code, which is what raises the stop) is still written, within the deadline.
  bool attendi(bool scrittura) const {
    constexpr auto PASSO = std::chrono::milliseconds(100);
    while (scrittura || !fermo_) {
      const auto resto =
          std::chrono::duration_cast<std::chrono::milliseconds>(scadenza_ - Orologio::now());
      if (resto.count() <= 0) return false;
      const auto attesa = std::min<std::chrono::milliseconds>(resto, PASSO);
      if (portabile::attendi_socket(sock_, scrittura, static_cast<int>(attesa.count()))) {
        return true;
      }
    }
    return false;
  }

  socket_t sock_;
  const std::atomic<bool>& fermo_;
  Orologio::time_point scadenza_;
  std::array<char, 4096> buffer_{};
  std::size_t inizio_ = 0, fine_ = 0;
  std::size_t letti_ = 0;
};

}  // namespace

ServerRitorno::ServerRitorno() {
  new_task_queue = [] { return new httplib::ThreadPool(ADDETTI_RITORNO); };
  set_payload_max_length(MAX_RICHIESTA_BYTE);
}

void ServerRitorno::ferma() {
  fermo_ = true;
  stop();
}

bool ServerRitorno::process_and_close_socket(socket_t sock) {
  bool risultato = false;
  if (!fermo_) {
    FlussoLimitato flusso(sock, fermo_);
    bool chiusa = false;
    // One request and the connection closes: no keep-alive to hold a worker between requests.
    risultato = process_request(flusso, true, chiusa, nullptr);
  }
  httplib::detail::close_socket(sock);
  return risultato;
}

}  // namespace vocara::account
