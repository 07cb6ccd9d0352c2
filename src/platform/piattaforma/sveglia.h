#pragma once
// The way a thread that waits in poll() is told to stop at once: an eventfd its owner rings.

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace vocara::piattaforma {

class Sveglia {
 public:
  Sveglia() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Sveglia() {
    if (fd_ >= 0) ::close(fd_);
  }
  Sveglia(const Sveglia&) = delete;
  Sveglia& operator=(const Sveglia&) = delete;

  // Negative when the system had no descriptor left: the thread must not be started then.
  int fd() const { return fd_; }
  void suona() const {
    const std::uint64_t uno = 1;
    [[maybe_unused]] auto n = ::write(fd_, &uno, sizeof uno);
  }

 private:
  int fd_;
};

}  // namespace vocara::piattaforma
