#include "core/risoluzione.h"

#include <algorithm>

#include "core/portabile.h"

namespace vocara::risoluzione {

std::vector<Indirizzo> ordina_ipv4_prima(std::vector<Indirizzo> v) {
  std::stable_partition(v.begin(), v.end(), [](const Indirizzo& i) { return !i.ipv6; });
  return v;
}

std::vector<Indirizzo> risolvi(const std::string& host) {
  addrinfo suggerimenti{};
  suggerimenti.ai_family = AF_UNSPEC;
  suggerimenti.ai_socktype = SOCK_STREAM;
  addrinfo* risultato = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &suggerimenti, &risultato) != 0) return {};

  std::vector<Indirizzo> trovati;
  for (const addrinfo* a = risultato; a; a = a->ai_next) {
    char buf[INET6_ADDRSTRLEN] = {};
    if (a->ai_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, buf,
                sizeof buf);
    } else if (a->ai_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, buf,
                sizeof buf);
    } else {
      continue;
    }
    Indirizzo i{a->ai_family == AF_INET6, buf};
    if (std::find(trovati.begin(), trovati.end(), i) == trovati.end())
      trovati.push_back(std::move(i));
  }
  freeaddrinfo(risultato);
  return ordina_ipv4_prima(std::move(trovati));
}

}  // namespace vocara::risoluzione
