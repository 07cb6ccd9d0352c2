#pragma once
// Whether a network call is worth trying now, without generating any traffic of its own.
//
// The system's answer is cached for CACHE_S; after a network failure reported by a dictation the
// answer is "offline" for FIDUCIA_ERRORE_S, which covers what the system cannot see in time (the
// service down, DNS broken). Nothing here ever retries anything: retrying is the user's decision.

#include <atomic>
#include <functional>

namespace vocara::rete {

inline constexpr double CACHE_S = 2.0;
inline constexpr double FIDUCIA_ERRORE_S = 60.0;

// Seconds since the epoch.
using Orologio = std::function<double()>;
// The system's own verdict: true when the computer is online.
using Misura = std::function<bool()>;

double adesso_s();

class Connettivita {
 public:
  Connettivita(Misura misura, Orologio orologio = adesso_s);

  bool connessa();
  void segnala_errore();
  void segnala_successo();

 private:
  Misura misura_;
  Orologio orologio_;
  std::atomic<double> ultimo_controllo_{0.0};
  std::atomic<bool> ultimo_esito_{true};
  std::atomic<double> offline_fino_a_{0.0};
};

// The process-wide instance, measuring with the platform's system answer (set once at start-up by
// `imposta_misura`; until then, and on Linux, the system answer is "connected").
void imposta_misura(Misura misura);
Connettivita& connettivita();
bool connessa();
void segnala_errore();
void segnala_successo();

}  // namespace vocara::rete
