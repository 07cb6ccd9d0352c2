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

std::optional<std::vector<Indirizzo>> Memoria::trova(const std::string& host,
                                                     Orologio::time_point adesso) const {
  std::scoped_lock l(blocco_);
  const auto voce = voci_.find(host);
  if (voce == voci_.end() || adesso >= voce->second.scadenza) return std::nullopt;
  return voce->second.indirizzi;
}

void Memoria::ricorda(const std::string& host, std::vector<Indirizzo> indirizzi,
                      Orologio::time_point adesso) {
  if (indirizzi.empty()) return;
  std::scoped_lock l(blocco_);
  // The hosts a program calls are few; expired ones go whenever another is kept.
  std::erase_if(voci_, [&](const auto& v) { return adesso >= v.second.scadenza; });
  voci_[host] = {std::move(indirizzi), adesso + DURATA};
}

}  // namespace vocara::risoluzione
