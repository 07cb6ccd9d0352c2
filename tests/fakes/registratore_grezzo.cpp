#include "fakes/registratore_grezzo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vocara::test {

namespace {

// Each wait for the client is bounded, so a stuck client cannot hold a test.
constexpr int ATTESA_MS = 5000;

bool leggibile(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

std::string minuscolo(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

RegistratoreGrezzo::RegistratoreGrezzo() {
  ascolto_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (ascolto_ < 0) throw std::runtime_error("socket() failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (::bind(ascolto_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(ascolto_, 8) != 0 ||
      ::getsockname(ascolto_, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
    ::close(ascolto_);
    throw std::runtime_error("could not listen on 127.0.0.1");
  }
  porta_ = ntohs(a.sin_port);
  filo_ = std::thread([this] {
    while (!fermo_) {
      if (!leggibile(ascolto_, 100)) continue;
      const int c = ::accept(ascolto_, nullptr, nullptr);
      if (c < 0) continue;
      servi(c);
      ::close(c);
    }
  });
}

RegistratoreGrezzo::~RegistratoreGrezzo() {
  fermo_ = true;
  if (filo_.joinable()) filo_.join();
  ::close(ascolto_);
}

std::string RegistratoreGrezzo::url() const {
  return "http://127.0.0.1:" + std::to_string(porta_);
}

void RegistratoreGrezzo::servi(int c) {
  std::string letto;
  char buf[65536];
  std::size_t fine_testa = std::string::npos;
  while (fine_testa == std::string::npos) {
    if (!leggibile(c, ATTESA_MS)) return;
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) return;
    letto.append(buf, static_cast<std::size_t>(n));
    fine_testa = letto.find("\r\n\r\n");
  }
  std::vector<std::string> righe;
  std::size_t lunghezza = 0;
  for (std::size_t da = 0; da < fine_testa;) {
    const std::size_t a = letto.find("\r\n", da);
    righe.push_back(letto.substr(da, a - da));
    const std::string riga = minuscolo(righe.back());
    if (riga.starts_with("content-length:")) lunghezza = std::stoull(riga.substr(15));
    da = a + 2;
  }
  // A client that waits for "100 Continue" is told to go on, as a server would.
  for (const std::string& r : righe) {
    if (minuscolo(r) == "expect: 100-continue") {
      static constexpr char CONTINUA[] = "HTTP/1.1 100 Continue\r\n\r\n";
      ::send(c, CONTINUA, sizeof CONTINUA - 1, MSG_NOSIGNAL);
    }
  }
  std::size_t corpo = letto.size() - fine_testa - 4;
  while (corpo < lunghezza) {
    if (!leggibile(c, ATTESA_MS)) return;
    const ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) return;
    corpo += static_cast<std::size_t>(n);
  }
  static constexpr char RISPOSTA[] =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
      "Connection: close\r\n\r\n{}";
  ::send(c, RISPOSTA, sizeof RISPOSTA - 1, MSG_NOSIGNAL);
  {
    std::scoped_lock l(blocco_);
    teste_.push_back(std::move(righe));
  }
  arrivata_.notify_all();
}

std::vector<std::vector<std::string>> RegistratoreGrezzo::teste() const {
  std::scoped_lock l(blocco_);
  return teste_;
}

bool RegistratoreGrezzo::attendi(std::size_t n, std::chrono::milliseconds limite) const {
  std::unique_lock l(blocco_);
  return arrivata_.wait_for(l, limite, [&] { return teste_.size() >= n; });
}

}  // namespace vocara::test
