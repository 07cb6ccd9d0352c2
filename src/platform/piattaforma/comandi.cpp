#include "platform/piattaforma/comandi.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace vocara::piattaforma {

namespace {

using Orologio = std::chrono::steady_clock;

class Descrittore {
 public:
  explicit Descrittore(int fd = -1) : fd_(fd) {}
  ~Descrittore() { chiudi(); }
  Descrittore(const Descrittore&) = delete;
  Descrittore& operator=(const Descrittore&) = delete;
  int get() const { return fd_; }
  void chiudi() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// The argument vector that exec wants, kept alive by the strings it points into.
class Argv {
 public:
  Argv(const std::filesystem::path& programma, const std::vector<std::string>& argomenti)
      : testi_{programma.filename().string()} {
    testi_.insert(testi_.end(), argomenti.begin(), argomenti.end());
    for (auto& t : testi_) puntatori_.push_back(t.data());
    puntatori_.push_back(nullptr);
  }
  char* const* get() { return puntatori_.data(); }

 private:
  std::vector<std::string> testi_;
  std::vector<char*> puntatori_;
};

class AzioniFile {
 public:
  AzioniFile() { ::posix_spawn_file_actions_init(&a_); }
  ~AzioniFile() { ::posix_spawn_file_actions_destroy(&a_); }
  AzioniFile(const AzioniFile&) = delete;
  AzioniFile& operator=(const AzioniFile&) = delete;
  posix_spawn_file_actions_t* get() { return &a_; }

 private:
  posix_spawn_file_actions_t a_;
};

class Attributi {
 public:
  explicit Attributi(short flag, bool nuova_sessione) {
    ::posix_spawnattr_init(&a_);
    // A program that inherits an ignored SIGPIPE, or one blocked by the calling thread, behaves
    // differently from one started from a terminal.
    sigset_t predefiniti, vuoto;
    sigemptyset(&predefiniti);
    sigaddset(&predefiniti, SIGPIPE);
    sigemptyset(&vuoto);
    ::posix_spawnattr_setsigdefault(&a_, &predefiniti);
    ::posix_spawnattr_setsigmask(&a_, &vuoto);
    short tutti = flag | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (nuova_sessione) tutti |= POSIX_SPAWN_SETSID;
    ::posix_spawnattr_setflags(&a_, tutti);
    ::posix_spawnattr_setpgroup(&a_, 0);
  }
  ~Attributi() { ::posix_spawnattr_destroy(&a_); }
  Attributi(const Attributi&) = delete;
  Attributi& operator=(const Attributi&) = delete;
  posix_spawnattr_t* get() { return &a_; }

 private:
  posix_spawnattr_t a_;
};

int codice_di(int stato) {
  if (WIFEXITED(stato)) return WEXITSTATUS(stato);
  return -1;
}

// Reaps `pid` when it has ended; true with its status then.
bool terminato(pid_t pid, int& stato) {
  while (true) {
    const pid_t r = ::waitpid(pid, &stato, WNOHANG);
    if (r == pid) return true;
    if (r == 0) return false;
    if (errno == EINTR) continue;
    stato = -1;  // not our child any more (somebody else reaped it): nothing left to wait for
    return true;
  }
}

void uccidi_e_raccogli(pid_t pid) {
  // The program leads its own process group: whatever it started goes with it.
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  int stato = 0;
  while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
  }
}

void dormi(std::chrono::milliseconds t) {
  std::this_thread::sleep_for(t);
}

// SIGPIPE blocked for this thread while it writes into a pipe whose reader may have gone; a
// SIGPIPE raised meanwhile is taken off again, so the process never sees it.
class SenzaSigpipe {
 public:
  SenzaSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t in_attesa;
    sigpending(&in_attesa);
    gia_in_attesa_ = sigismember(&in_attesa, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe, &vecchia_);
  }
  ~SenzaSigpipe() {
    if (!gia_in_attesa_) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec zero{0, 0};
      while (::sigtimedwait(&pipe, nullptr, &zero) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &vecchia_, nullptr);
  }
  SenzaSigpipe(const SenzaSigpipe&) = delete;
  SenzaSigpipe& operator=(const SenzaSigpipe&) = delete;

 private:
  sigset_t vecchia_;
  bool gia_in_attesa_ = false;
};

// Writes all of `testo` to the non-blocking `fd` before `scadenza`. False when the reader went away
// or did not take the text in time.
bool scrivi_tutto(int fd, std::string_view testo, Orologio::time_point scadenza) {
  SenzaSigpipe protezione;
  while (!testo.empty()) {
    const ssize_t n = ::write(fd, testo.data(), testo.size());
    if (n > 0) {
      testo.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    const auto resto =
        std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - Orologio::now());
    if (resto.count() <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(resto.count()) + 1);
  }
  return true;
}

}  // namespace

EsitoComando esegui_con_limite(const std::filesystem::path& programma,
                               const std::vector<std::string>& argomenti,
                               std::chrono::milliseconds limite, bool cattura_uscita) {
  EsitoComando esito;
  const auto scadenza = Orologio::now() + limite;

  int tubo[2] = {-1, -1};
  if (cattura_uscita && ::pipe2(tubo, O_CLOEXEC) != 0) return esito;
  Descrittore lettura(tubo[0]), scrittura(tubo[1]);

  AzioniFile azioni;
  ::posix_spawn_file_actions_addopen(azioni.get(), 0, "/dev/null", O_RDONLY, 0);
  if (cattura_uscita) {
    ::posix_spawn_file_actions_adddup2(azioni.get(), scrittura.get(), 1);
  } else {
    ::posix_spawn_file_actions_addopen(azioni.get(), 1, "/dev/null", O_WRONLY, 0);
  }
  ::posix_spawn_file_actions_addopen(azioni.get(), 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addclosefrom_np(azioni.get(), 3);
  Attributi attributi(POSIX_SPAWN_SETPGROUP, false);
  Argv argv(programma, argomenti);

  pid_t pid = -1;
  if (::posix_spawn(&pid, programma.c_str(), azioni.get(), attributi.get(), argv.get(), environ) !=
      0) {
    return esito;
  }
  esito.avviato = true;
  scrittura.chiudi();

  bool fine_uscita = !cattura_uscita;
  if (cattura_uscita) ::fcntl(lettura.get(), F_SETFL, O_NONBLOCK);
  int stato = 0;
  while (true) {
    if (!fine_uscita) {
      char blocco[4096];
      while (true) {
        const ssize_t n = ::read(lettura.get(), blocco, sizeof blocco);
        if (n > 0) {
          esito.uscita.append(blocco, static_cast<std::size_t>(n));
          continue;
        }
        if (n == 0) fine_uscita = true;
        if (n < 0 && errno == EINTR) continue;
        break;
      }
    }
    if (terminato(pid, stato)) {
      // What the program wrote before it ended is all in the pipe already, unless something it
      // left running keeps writing: that is not waited for.
      if (!fine_uscita) {
        char blocco[4096];
        ssize_t n;
        while ((n = ::read(lettura.get(), blocco, sizeof blocco)) > 0) {
          esito.uscita.append(blocco, static_cast<std::size_t>(n));
        }
      }
      esito.codice = codice_di(stato);
      return esito;
    }
    const auto resto =
        std::chrono::duration_cast<std::chrono::milliseconds>(scadenza - Orologio::now());
    if (resto.count() <= 0) {
      uccidi_e_raccogli(pid);
      esito.scaduto = true;
      return esito;
    }
    // The exit itself is not something poll can see; check for it every few milliseconds.
    const int attesa = static_cast<int>(std::min<long long>(resto.count(), 5));
    if (!fine_uscita) {
      pollfd p{lettura.get(), POLLIN, 0};
      ::poll(&p, 1, attesa);
    } else {
      dormi(std::chrono::milliseconds(attesa));
    }
  }
}

bool avvia_con_ingresso(const std::filesystem::path& programma,
                        const std::vector<std::string>& argomenti, std::string_view ingresso) {
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return false;
  Descrittore lettura(tubo[0]), scrittura(tubo[1]);

  AzioniFile azioni;
  ::posix_spawn_file_actions_adddup2(azioni.get(), lettura.get(), 0);
  ::posix_spawn_file_actions_addopen(azioni.get(), 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(azioni.get(), 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addclosefrom_np(azioni.get(), 3);
  // A session of its own: the tool keeps the clipboard after this program ends and is not hit by
  // signals sent to this program's terminal or process group.
  Attributi attributi(0, true);
  Argv argv(programma, argomenti);

  pid_t pid = -1;
  if (::posix_spawn(&pid, programma.c_str(), azioni.get(), attributi.get(), argv.get(), environ) !=
      0) {
    return false;
  }
  lettura.chiudi();
  ::fcntl(scrittura.get(), F_SETFL, O_NONBLOCK);
  const bool scritto =
      scrivi_tutto(scrittura.get(), ingresso, Orologio::now() + LIMITE_SCRITTURA_INGRESSO);
  scrittura.chiudi();
  if (!scritto) {
    // It did not take the text: it holds nothing worth keeping.
    uccidi_e_raccogli(pid);
    return false;
  }

  // A clipboard tool reads its input, takes the clipboard and leaves a copy of itself in the
  // background, so the process started here normally ends within milliseconds with status 0.
  // Status other than 0 means it could not take the clipboard (no display server of its kind):
  // the text is not there, and a paste now would insert whatever the clipboard held before.
  const auto scadenza = Orologio::now() + ATTESA_ESITO_AVVIO;
  int stato = 0;
  while (Orologio::now() < scadenza) {
    if (terminato(pid, stato)) return stato != -1 && codice_di(stato) == 0;
    dormi(std::chrono::milliseconds(2));
  }
  // Still running: it holds the clipboard itself. It is reaped whenever it ends, without anybody
  // waiting on it now.
  try {
    std::thread([pid] {
      int s = 0;
      while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the tool still holds the clipboard, and stays a zombie once it ends.
  }
  return true;
}

}  // namespace vocara::piattaforma
