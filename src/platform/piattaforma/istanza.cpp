#include "platform/istanza.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/piattaforma/comando_ptt.h"
#include "platform/piattaforma/linux.h"
#include "platform/sistema.h"

namespace vocara::piattaforma {

namespace {

// A folder of this user's that nobody else may write into.
bool cartella_privata(const std::filesystem::path& cartella) {
  struct stat st {};
  return ::lstat(cartella.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

[[noreturn]] void non_creabile(const std::filesystem::path& file, int numero) {
  throw platform::ErroreIstanza("The instance lock " + file.string() +
                                " cannot be created: " + std::strerror(numero) +
                                ". Vocara uses it to make sure it runs only once.");
}

// Whether `fd` is the file now at `percorso`.
bool stesso_file(int fd, const std::filesystem::path& percorso) {
  struct stat aperto {
  }, sul_disco{};
  return ::fstat(fd, &aperto) == 0 && ::lstat(percorso.c_str(), &sul_disco) == 0 &&
         aperto.st_dev == sul_disco.st_dev && aperto.st_ino == sul_disco.st_ino;
}

// The lock this process holds, for its removal at the end.
struct BloccoPreso {
  std::mutex m;
  std::filesystem::path file;
  int fd = -1;
};
// Never destroyed: the process ends with _Exit.
BloccoPreso& blocco_preso() {
  static auto* b = new BloccoPreso;
  return *b;
}

}  // namespace

std::filesystem::path percorso_blocco_istanza() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && cartella_privata(runtime)) {
    return std::filesystem::path(runtime) / "vocara_istanza.lock";
  }
  return platform::cartella_dati_utente() / "Vocara" / "vocara_istanza.lock";
}

bool prendi_blocco_istanza(const std::filesystem::path& file) {
  // The descriptor is never closed: the lock lives exactly as long as this process. The file is
  // emptied only once the lock is ours, so a second start leaves the running copy's id in it.
  int fd = -1;
  // A copy that ends removes its lock file: a lock taken on the file it removed (opened just
  // before) would be no lock at all, beside the next copy's new file. So the lock counts only on
  // the file that is still there; otherwise it is taken again on the new one.
  for (int tentativo = 0;; ++tentativo) {
    fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) non_creabile(file, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int numero = errno;
      ::close(fd);
      if (numero == EWOULDBLOCK) return true;
      non_creabile(file, numero);
    }
    if (stesso_file(fd, file)) break;
    ::close(fd);
    if (tentativo == 10) non_creabile(file, EAGAIN);
  }
  {
    std::scoped_lock l(blocco_preso().m);
    blocco_preso().file = file;
    blocco_preso().fd = fd;
  }
  if (::ftruncate(fd, 0) != 0) {
    // An old id may stay behind the new one; the lock is what counts.
  }
  const std::string pid = std::to_string(::getpid());
  if (::write(fd, pid.data(), pid.size()) < 0) {
    // The lock is what counts; the process id in the file is only for whoever looks.
  }
  ::fsync(fd);
  return false;
}

void rilascia_blocco_istanza(const std::filesystem::path& socket) noexcept {
  try {
    std::scoped_lock l(blocco_preso().m);
    const BloccoPreso& b = blocco_preso();
    if (b.fd < 0) return;
    // While the lock is held no other copy runs: the socket there is this copy's.
    struct stat st {};
    if (::lstat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(socket.c_str());
    if (stesso_file(b.fd, b.file)) ::unlink(b.file.c_str());
  } catch (...) {
  }
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

bool istanza_gia_attiva() {
  return piattaforma::prendi_blocco_istanza(piattaforma::percorso_blocco_istanza());
}

void rilascia_istanza() noexcept {
  piattaforma::rilascia_blocco_istanza(piattaforma::percorso_socket_comando());
}

}  // namespace vocara::platform
