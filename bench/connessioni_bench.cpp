// What opening the connection while the user speaks saves on the request sent after the release:
// one POST to a TLS server on 127.0.0.1 (a certificate of its own, trusted by these requests
// alone) over a new connection, against the same POST over the connection opened beforehand.
// On a real network each round trip of the new connection (TCP, then TLS) adds the distance to
// the provider on top of this.

#include <benchmark/benchmark.h>

#include <string>

#include "core/http.h"
#include "fakes/server_tls.h"

namespace {

using namespace vocara;

http::Richiesta trascrizione(const test::ServerTls& server) {
  return {.metodo = http::Metodo::post,
          .url = server.url("/openai/v1/audio/transcriptions"),
          .corpo = http::corpo_json({{"file", "a"}}),
          .autorita = server.autorita()};
}

bool invia_e_controlla(benchmark::State& stato, const http::Richiesta& r, int aperte_attese) {
  const http::Risposta risposta = http::invia(r);
  if (risposta.stato != 200 || risposta.connessioni_aperte != aperte_attese) {
    stato.SkipWithError(("status " + std::to_string(risposta.stato) + ", " +
                         std::to_string(risposta.connessioni_aperte) + " connections opened")
                            .c_str());
    return false;
  }
  return true;
}

// Each request opens its own connection: the server ends each one with its answer.
void BM_richiesta_su_connessione_nuova(benchmark::State& stato) {
  test::ServerTls server(false);
  const http::Richiesta r = trascrizione(server);
  for (auto _ : stato) {
    if (!invia_e_controlla(stato, r, 1)) break;
  }
}
BENCHMARK(BM_richiesta_su_connessione_nuova)->Unit(benchmark::kMillisecond);

// The connection is opened before the timed part, as when the key goes down.
void BM_richiesta_su_connessione_preparata(benchmark::State& stato) {
  test::ServerTls server(true);
  const http::Richiesta r = trascrizione(server);
  for (auto _ : stato) {
    stato.PauseTiming();
    const bool preparata = http::prepara_connessione(r);
    stato.ResumeTiming();
    if (!preparata) {
      stato.SkipWithError("the connection was not prepared");
      break;
    }
    if (!invia_e_controlla(stato, r, 0)) break;
  }
}
BENCHMARK(BM_richiesta_su_connessione_preparata)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
