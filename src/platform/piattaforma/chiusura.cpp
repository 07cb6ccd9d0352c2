#include "platform/chiusura.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace vocara::platform {

namespace {

// The self-pipe: a handler may do almost nothing safely, so it only writes the signal's number
// here, and a thread of ours reads it and does the rest.
int tubo[2] = {-1, -1};

void al_segnale(int numero) {
  const int salvato = errno;
  const auto byte = static_cast<unsigned char>(numero);
  [[maybe_unused]] const ssize_t scritti = ::write(tubo[1], &byte, 1);
  errno = salvato;
}

}  // namespace

bool alla_richiesta_di_chiusura(std::function<void()> quando) {
  static std::once_flag una_volta;
  bool installato = false;
  std::call_once(una_volta, [&] {
    if (::pipe2(tubo, O_CLOEXEC) != 0) return;
    std::thread([quando = std::move(quando)] {
      unsigned char byte = 0;
      while (true) {
        const ssize_t letti = ::read(tubo[0], &byte, 1);
        if (letti == 1) {
          if (quando) quando();
        } else if (letti < 0 && errno == EINTR) {
          continue;
        } else {
          return;
        }
      }
    }).detach();
    struct sigaction azione {};
    azione.sa_handler = al_segnale;
    sigemptyset(&azione.sa_mask);
    // SA_RESETHAND: the first signal of each kind comes here, a second one ends the process the
    // default way, so a program stuck on its way out still yields to a repeated Ctrl+C.
    azione.sa_flags = SA_RESTART | SA_RESETHAND;
    installato =
        ::sigaction(SIGTERM, &azione, nullptr) == 0 && ::sigaction(SIGINT, &azione, nullptr) == 0;
  });
  return installato;
}

}  // namespace vocara::platform
