#include "platform/processi.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

namespace vocara::platform {

std::optional<std::filesystem::path> trova_programma(const std::string& nome) {
  if (nome.find('/') != std::string::npos) {
    if (::access(nome.c_str(), X_OK) == 0) return std::filesystem::path(nome);
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view resto = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto fine = resto.find(':');
    std::string_view cartella = resto.substr(0, fine);
    if (cartella.empty()) cartella = ".";
    std::filesystem::path candidato = std::filesystem::path(cartella) / nome;
    std::error_code ec;
    if (::access(candidato.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidato, ec)) {
      return candidato;
    }
    if (fine == std::string_view::npos) break;
    resto.remove_prefix(fine + 1);
  }
  return std::nullopt;
}

void avvia_distaccato(const std::string& programma, const std::vector<std::string>& argomenti) {
  const auto eseguibile = trova_programma(programma);
  if (!eseguibile) throw std::system_error(ENOENT, std::generic_category(), programma);

  std::vector<char*> argv;
  std::string nome = programma;
  argv.push_back(nome.data());
  std::vector<std::string> copie = argomenti;
  for (auto& a : copie) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string percorso = eseguibile->string();

  // A pipe closed on exec tells the parent whether exec succeeded. The intermediate child exits at
  // once, so the program is adopted by init and never becomes a zombie of ours.
  int segnale[2];
  if (::pipe2(segnale, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "pipe");
  const pid_t intermedio = ::fork();
  if (intermedio < 0) {
    const int e = errno;
    ::close(segnale[0]);
    ::close(segnale[1]);
    throw std::system_error(e, std::generic_category(), "fork");
  }
  if (intermedio == 0) {
    ::close(segnale[0]);
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    const int nulla = ::open("/dev/null", O_RDWR);
    if (nulla >= 0) {
      ::dup2(nulla, 0);
      ::dup2(nulla, 1);
      ::dup2(nulla, 2);
    }
    const int massimo = static_cast<int>(::sysconf(_SC_OPEN_MAX));
    for (int fd = 3; fd < massimo && fd < 65536; ++fd) {
      if (fd != segnale[1]) ::close(fd);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(percorso.c_str(), argv.data());
    const int e = errno;
    [[maybe_unused]] auto n = ::write(segnale[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(segnale[1]);
  int errore = 0;
  ssize_t letti;
  do {
    letti = ::read(segnale[0], &errore, sizeof errore);
  } while (letti < 0 && errno == EINTR);
  ::close(segnale[0]);
  int stato = 0;
  while (::waitpid(intermedio, &stato, 0) < 0 && errno == EINTR) {
  }
  if (letti == static_cast<ssize_t>(sizeof errore)) {
    throw std::system_error(errore, std::generic_category(), programma);
  }
}

bool apri_nel_browser(const std::string& indirizzo) noexcept {
  try {
    avvia_distaccato("xdg-open", {indirizzo});
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::platform
