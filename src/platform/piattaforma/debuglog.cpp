#include "platform/debuglog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/piattaforma/linux.h"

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
    std::ofstream f(file, std::ios::app | std::ios::binary);
    f << riga;
  } catch (...) {
  }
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
    return Impostazioni{debug && *debug, (file && *file) ? file : "/tmp/vocara_debug.log"};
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
