#include "platform/istanza.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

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
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) non_creabile(file, errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int numero = errno;
    ::close(fd);
    if (numero == EWOULDBLOCK) return true;
    non_creabile(file, numero);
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

}  // namespace vocara::piattaforma

namespace vocara::platform {

bool istanza_gia_attiva() {
  return piattaforma::prendi_blocco_istanza(piattaforma::percorso_blocco_istanza());
}

}  // namespace vocara::platform
