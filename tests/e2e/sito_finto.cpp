// The maker's web site for the packaging end-to-end test, as a program of its own: the installed
// vocara reaches it through VOCARA_URL_SITO on 127.0.0.1.
//
//   sito_finto --cartella DIR
//
// It serves the files under DIR/sito as they are on disk at each request (so the test can change
// the manifest while vocara runs), listens on a port chosen by the system and writes the number to
// DIR/porta once it accepts connections. Every request answered is appended to DIR/richieste as
// one line, "<method> <path> <status> <bytes sent>", after its answer has gone out. SIGTERM or
// SIGINT stops it.

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

int esegui(const fs::path& cartella) {
  httplib::Server server;
  if (!server.set_mount_point("/", (cartella / "sito").string())) {
    std::cerr << "sito_finto: " << (cartella / "sito") << " is not a folder\n";
    return 2;
  }
  std::mutex blocco;
  const fs::path registro = cartella / "richieste";
  server.set_logger([&](const httplib::Request& q, const httplib::Response& r) {
    std::scoped_lock l(blocco);
    std::ofstream(registro, std::ios::app)
        << q.method << ' ' << q.path << ' ' << r.status << ' ' << r.body.size() << '\n';
  });
  const int porta = server.bind_to_any_port("127.0.0.1");
  if (porta <= 0) {
    std::cerr << "sito_finto: cannot listen on 127.0.0.1\n";
    return 1;
  }
  // The socket listens from the bind on: connections wait in its queue until the loop runs.
  std::thread ascolto([&] { server.listen_after_bind(); });
  {
    const fs::path provvisorio = cartella / "porta.tmp";
    std::ofstream(provvisorio) << porta << '\n';
    fs::rename(provvisorio, cartella / "porta");
  }
  sigset_t segnali;
  sigemptyset(&segnali);
  sigaddset(&segnali, SIGTERM);
  sigaddset(&segnali, SIGINT);
  int ricevuto = 0;
  sigwait(&segnali, &ricevuto);
  server.stop();
  ascolto.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked before any thread exists, so that only sigwait takes them.
  sigset_t segnali;
  sigemptyset(&segnali);
  sigaddset(&segnali, SIGTERM);
  sigaddset(&segnali, SIGINT);
  pthread_sigmask(SIG_BLOCK, &segnali, nullptr);
  if (argc != 3 || std::string(argv[1]) != "--cartella") {
    std::cerr << "usage: sito_finto --cartella DIR\n";
    return 2;
  }
  return esegui(argv[2]);
}
