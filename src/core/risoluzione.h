#pragma once
// IPv4-first name resolution. On networks that announce IPv6 but do not route it, trying a dead
// IPv6 address first costs about 21 s of connection time-out per call; with every IPv4 address
// first and IPv6 kept as a fallback, healthy networks behave as before.

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vocara::risoluzione {

struct Indirizzo {
  bool ipv6 = false;
  std::string testo;  // numeric form, for example "93.184.216.34" or "2606:2800::1"
  bool operator==(const Indirizzo&) const = default;
};

// All IPv4 addresses first, then all IPv6 ones; within each family the resolver's order stays.
std::vector<Indirizzo> ordina_ipv4_prima(std::vector<Indirizzo> indirizzi);

// Resolves a host name through the system resolver, IPv4 first. Empty when it cannot be resolved.
std::vector<Indirizzo> risolvi(const std::string& host);

// The addresses found for each host, kept for DURATA as curl's own cache keeps them: a request
// made within a minute of another to the same host (the dictation's upload after the connection
// prepared at key down) does not wait for the resolver again. A host not resolved is not kept, so
// a network that comes back is seen at once. Safe from any thread.
class Memoria {
 public:
  using Orologio = std::chrono::steady_clock;
  static constexpr std::chrono::seconds DURATA{60};

  std::optional<std::vector<Indirizzo>> trova(const std::string& host,
                                              Orologio::time_point adesso = Orologio::now()) const;
  // Keeps `indirizzi` for `host` until DURATA after `adesso`; an empty list is not kept.
  void ricorda(const std::string& host, std::vector<Indirizzo> indirizzi,
               Orologio::time_point adesso = Orologio::now());

 private:
  struct Voce {
    std::vector<Indirizzo> indirizzi;
    Orologio::time_point scadenza;
  };
  mutable std::mutex blocco_;
  std::map<std::string, Voce, std::less<>> voci_;
};

}  // namespace vocara::risoluzione
