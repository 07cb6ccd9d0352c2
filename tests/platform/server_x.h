#pragma once
// An X server of the test's own: keys pressed, keyboard maps changed and the clipboard filled in
// one test never reach another test that runs at the same time on the display of the test run.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/comandi.h"
#include "platform/processi.h"

extern char** environ;

namespace vocara::test {

// Waits until `condizione` holds, checking every 10 ms, for `limite` at most.
template <class F>
bool aspetta_che(F condizione, std::chrono::milliseconds limite = std::chrono::seconds(5)) {
  const auto fine = std::chrono::steady_clock::now() + limite;
  while (!condizione()) {
    if (std::chrono::steady_clock::now() >= fine) return condizione();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Runs a program from PATH with its arguments, 10 s at most; true when it ended with status 0.
inline bool esegui(const std::string& programma, const std::vector<std::string>& argomenti) {
  const auto percorso = platform::trova_programma(programma);
  if (!percorso) return false;
  return piattaforma::esegui_con_limite(*percorso, argomenti, std::chrono::seconds(10)).riuscito();
}

// Starts Xvfb on a free display number and points DISPLAY at it while the object lives; without
// Xvfb the display of the test run serves (`privato()` is false then).
class ServerX {
 public:
  ServerX() {
    const auto xvfb = platform::trova_programma("Xvfb");
    if (!xvfb) return;
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) return;
    // The server writes its display number on descriptor 3 once it accepts connections.
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_addopen(&azioni, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&azioni, tubo[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&azioni, 4);
    std::vector<std::string> argomenti = {"Xvfb", "-displayfd", "3", "-nolisten",
                                          "tcp",  "-screen",    "0", "1280x1024x24"};
    std::vector<char*> argv;
    for (auto& a : argomenti) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int r = ::posix_spawn(&pid_, xvfb->c_str(), &azioni, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    ::close(tubo[1]);
    if (r != 0) {
      pid_ = -1;
      ::close(tubo[0]);
      return;
    }
    std::string numero;
    const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (numero.find('\n') == std::string::npos && std::chrono::steady_clock::now() < fine) {
      pollfd p{tubo[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c[16];
      const ssize_t n = ::read(tubo[0], c, sizeof c);
      if (n <= 0) break;
      numero.append(c, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    if (numero.find('\n') == std::string::npos) {
      ferma();
      return;
    }
    display_ = ":" + numero.substr(0, numero.find('\n'));
    variabile_.emplace("DISPLAY", display_.c_str());
  }

  ~ServerX() {
    variabile_.reset();
    ferma();
  }
  ServerX(const ServerX&) = delete;
  ServerX& operator=(const ServerX&) = delete;

  bool privato() const { return !display_.empty(); }
  // A display the test can use: its own, or the test run's.
  bool disponibile() const {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
  }

  // Ends the server at once, as when the user's session goes away.
  void ferma() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int stato = 0;
    const bool finito = aspetta_che([&] { return ::waitpid(pid_, &stato, WNOHANG) == pid_; },
                                    std::chrono::seconds(5));
    if (!finito) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &stato, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::optional<VariabileAmbiente> variabile_;
};

}  // namespace vocara::test
