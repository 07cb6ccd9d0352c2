#pragma once
// What handlers and log hooks called on other threads reported, in order, for a test to read.

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::test {

class RegistroChiamate {
 public:
  void nota(std::string voce) {
    std::scoped_lock l(blocco_);
    voci_.push_back(std::move(voce));
  }
  // A handler that notes `voce` each time it is called.
  std::function<void()> gestore(std::string voce) {
    return [this, voce] { nota(voce); };
  }
  std::function<void(const std::string&)> log() {
    return [this](const std::string& riga) { nota(riga); };
  }

  std::vector<std::string> voci() const {
    std::scoped_lock l(blocco_);
    return voci_;
  }
  // How many entries are exactly `voce`.
  long conta(std::string_view voce) const {
    const auto v = voci();
    return std::count(v.begin(), v.end(), voce);
  }
  // Whether an entry holds `parte`.
  bool contiene(std::string_view parte) const {
    const auto v = voci();
    return std::any_of(v.begin(), v.end(),
                       [&](const std::string& s) { return s.find(parte) != std::string::npos; });
  }
  void svuota() {
    std::scoped_lock l(blocco_);
    voci_.clear();
  }

 private:
  mutable std::mutex blocco_;
  std::vector<std::string> voci_;
};

}  // namespace vocara::test
