#include "platform/istanza.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {

std::filesystem::path percorso_blocco_istanza() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path cartella;
  if (runtime && *runtime) {
    cartella = runtime;
  } else {
    std::error_code ec;
    cartella = std::filesystem::temp_directory_path(ec);
    if (ec) cartella = "/tmp";
  }
  return cartella / "vocara_istanza.lock";
}

bool prendi_blocco_istanza(const std::filesystem::path& file) {
  try {
    // The descriptor is never closed: the lock lives exactly as long as this process. The file is
    // emptied only once the lock is ours, so a second start leaves the running copy's id in it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return true;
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
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::piattaforma

namespace vocara::platform {

bool istanza_gia_attiva() {
  return piattaforma::prendi_blocco_istanza(piattaforma::percorso_blocco_istanza());
}

}  // namespace vocara::platform
