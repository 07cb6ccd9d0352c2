#pragma once
// Part of a test run as another local user, the way someone else on the same machine would attack:
// a child process that drops to the unprivileged user "nobody" when the test runs as root (as CI
// does), and stays this user otherwise.

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace vocara::test {

inline constexpr uid_t ALTRO_UTENTE = 65534;

// Only root can act as another user; without it a test of another user's reach is skipped.
inline bool puo_agire_come_altro_utente() {
  return ::geteuid() == 0;
}

class AltroUtente {
 public:
  // What the other user does: it may call `pronto` once when it stands where the test wants it
  // (connected, say); its return value is the child's exit status.
  using Azione = std::function<int(const std::function<void()>& pronto)>;

  explicit AltroUtente(const Azione& azione) {
    int tubo[2];
    if (::pipe(tubo) != 0) return;
    figlio_ = ::fork();
    if (figlio_ == 0) {
      ::close(tubo[0]);
      if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(ALTRO_UTENTE) != 0 ||
                               ::setuid(ALTRO_UTENTE) != 0)) {
        ::_exit(120);
      }
      int esito = 121;
      try {
        esito = azione([fd = tubo[1]] { (void)!::write(fd, "x", 1); });
      } catch (...) {
      }
      ::_exit(esito);
    }
    ::close(tubo[1]);
    pronto_ = tubo[0];
  }
  ~AltroUtente() {
    if (figlio_ > 0) {
      ::kill(figlio_, SIGKILL);
      ::waitpid(figlio_, nullptr, 0);
    }
    if (pronto_ >= 0) ::close(pronto_);
  }
  AltroUtente(const AltroUtente&) = delete;
  AltroUtente& operator=(const AltroUtente&) = delete;

  // True once the child said it is ready, false when it ended or `limite` passed first.
  bool attendi_pronto(std::chrono::milliseconds limite = std::chrono::seconds(10)) {
    pollfd p{pronto_, POLLIN, 0};
    char c;
    return ::poll(&p, 1, static_cast<int>(limite.count())) == 1 && ::read(pronto_, &c, 1) == 1;
  }

  // The child's exit status once it ends; -1 when it could not start or was killed.
  int esito() {
    if (figlio_ <= 0) return -1;
    int stato = 0;
    const pid_t finito = ::waitpid(figlio_, &stato, 0);
    figlio_ = 0;
    return finito > 0 && WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  }

 private:
  pid_t figlio_ = -1;
  int pronto_ = -1;
};

}  // namespace vocara::test
