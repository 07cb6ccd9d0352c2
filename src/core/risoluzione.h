#pragma once
// IPv4-first name resolution. On networks that announce IPv6 but do not route it, trying a dead
// IPv6 address first costs about 21 s of connection time-out per call; with every IPv4 address
// first and IPv6 kept as a fallback, healthy networks behave as before.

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

}  // namespace vocara::risoluzione
