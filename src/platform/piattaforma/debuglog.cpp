#include "platform/debuglog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/piattaforma/linux.h"
#include "platform/sistema.h"

namespace vocara::piattaforma {

void scrivi_riga_debug(const std::filesystem::path& file, std::string_view categoria,
                       std::string_view messaggio) noexcept {
  static std::mutex blocco;
  try {
    using namespace std::chrono;
    const auto ora = system_clock::now();
    const std::time_t secondi = system_clock::to_time_t(ora);
    const auto millesimi = duration_cast<milliseconds>(ora.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secondi, &tm);
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(millesimi));
    std::string riga = tempo;
    riga += " [";
    riga += categoria;
    riga += "] ";
    riga += messaggio;
    riga += '\n';
    std::scoped_lock l(blocco);
    // The log can hold what the user dictated: owner-only, and never through a link someone
    // planted where the file should be.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) != 0) {
      ::fchmod(fd, 0600);
    }
    std::string_view resto = riga;
    while (!resto.empty()) {
      const ssize_t n = ::write(fd, resto.data(), resto.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      resto.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
  } catch (...) {
  }
}

std::filesystem::path percorso_log_debug(const char* variabile) {
  if (variabile && *variabile) return variabile;
  return platform::cartella_dati_utente() / "Vocara" / "vocara_debug.log";
}

}  // namespace vocara::piattaforma

namespace vocara::platform::debuglog {

namespace {

struct Impostazioni {
  bool attivo;
  std::filesystem::path file;
};

const Impostazioni& impostazioni() {
  static const Impostazioni i = [] {
    const char* debug = std::getenv("VOCARA_DEBUG");
    const char* file = std::getenv("VOCARA_DEBUG_FILE");
    return Impostazioni{debug && *debug, piattaforma::percorso_log_debug(file)};
  }();
  return i;
}

// Read at program start, as the environment was when the user launched the program.
[[maybe_unused]] const Impostazioni& letto_all_avvio = impostazioni();

}  // namespace

bool attivo() {
  return impostazioni().attivo;
}

void log(std::string_view categoria, std::string_view messaggio) noexcept {
  if (!impostazioni().attivo) return;
  piattaforma::scrivi_riga_debug(impostazioni().file, categoria, messaggio);
}

}  // namespace vocara::platform::debuglog
