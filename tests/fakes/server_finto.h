#pragma once
// A scripted HTTP server on 127.0.0.1 for the tests of every module that talks to a service.
//
// It listens on a port chosen by the system from construction to destruction, records every request
// it receives (method, path, query parameters in order, headers, body, multipart parts in order)
// and answers each route with the answers prepared for it: a status, body and headers, optionally
// after a delay, in slow pieces, cut short, or not at all ("accept and stay silent", "drop the
// connection"). Prepared answers of a route are used in order; the last one keeps answering.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace vocara::test {

using Coppie = std::vector<std::pair<std::string, std::string>>;

struct ParteRicevuta {
  std::string nome;
  std::string nome_file;  // empty for a text field
  std::string tipo;       // the part's Content-Type, empty when it had none
  std::string contenuto;
};

struct RichiestaRicevuta {
  std::string metodo;
  std::string percorso;      // without the query
  Coppie query;              // decoded, in the order sent
  std::string query_grezza;  // as sent, after the '?'
  Coppie intestazioni;
  std::string corpo;                 // empty for multipart bodies: see `parti`
  std::vector<ParteRicevuta> parti;  // multipart/form-data, in the order sent

  // The first header of that name, whatever its case; empty when absent.
  std::string intestazione(std::string_view nome) const;
  bool ha_intestazione(std::string_view nome) const;
  nlohmann::ordered_json json() const;  // throws when the body is not JSON
};

struct RispostaFinta {
  enum class Modo {
    rispondi,  // status, headers and body
    silenzio,  // read the request, then send nothing until the server stops
    chiudi,    // read the request, then close the connection without a byte
    tronca,    // announce `lunghezza_dichiarata` bytes, send `corpo`, then close
    goccia,    // send `corpo` in `pezzi` chunks with `intervallo` before each one
  };
  Modo modo = Modo::rispondi;
  int stato = 200;
  std::string corpo;
  std::string tipo = "application/json";
  Coppie intestazioni;
  std::chrono::milliseconds ritardo{0};  // before anything is sent
  std::size_t lunghezza_dichiarata = 0;
  std::size_t pezzi = 1;
  std::chrono::milliseconds intervallo{0};

  static RispostaFinta json(int stato, const nlohmann::ordered_json& corpo);
  static RispostaFinta testo(int stato, std::string corpo, std::string tipo = "text/plain");
  static RispostaFinta silenzio();
  static RispostaFinta chiudi();
  static RispostaFinta tronca(std::string inizio, std::size_t lunghezza_dichiarata,
                              std::string tipo = "application/octet-stream");
  static RispostaFinta goccia(std::string corpo, std::size_t pezzi,
                              std::chrono::milliseconds intervallo,
                              std::string tipo = "application/octet-stream");

  RispostaFinta& con_ritardo(std::chrono::milliseconds r) {
    ritardo = r;
    return *this;
  }
  RispostaFinta& con_intestazione(std::string nome, std::string valore) {
    intestazioni.emplace_back(std::move(nome), std::move(valore));
    return *this;
  }
};

// Computes the answer from the request, for routes whose answer depends on what arrived.
using Gestore = std::function<RispostaFinta(const RichiestaRicevuta&)>;

class ServerFinto {
 public:
  // Starts listening; removes the proxy variables from the test process's environment.
  ServerFinto();
  ~ServerFinto();
  ServerFinto(const ServerFinto&) = delete;
  ServerFinto& operator=(const ServerFinto&) = delete;

  int porta() const { return porta_; }
  // "http://127.0.0.1:<porta>", to put in a VOCARA_URL_* variable or before a path.
  std::string url() const;

  // Queues an answer for a method and path (path without query). Unprepared routes answer 404.
  void prepara(std::string metodo, std::string percorso, RispostaFinta risposta);
  void prepara(std::string metodo, std::string percorso, Gestore gestore);

  // A copy of every request recorded so far, in arrival order.
  std::vector<RichiestaRicevuta> richieste() const;
  std::size_t numero_richieste() const;
  // Waits until at least `n` requests have arrived; false when the time runs out first.
  bool attendi_richieste(std::size_t n,
                         std::chrono::milliseconds limite = std::chrono::seconds(10)) const;

  // The HEAD requests the program sends to open a connection ahead (never recorded as requests),
  // and a wait until at least `n` have arrived.
  std::size_t connessioni_preparate() const;
  bool attendi_preparazioni(std::size_t n,
                            std::chrono::milliseconds limite = std::chrono::seconds(10)) const;
  // Forgets the requests recorded so far: a long run that reads them no more keeps no pile of them.
  void dimentica_richieste();

  // Stops listening and releases every answer that is waiting; the destructor does the same.
  void ferma();

 private:
  struct Percorso {
    std::vector<RispostaFinta> risposte;
    Gestore gestore;
  };
  RispostaFinta scegli(const RichiestaRicevuta& r);
  void registra(const RichiestaRicevuta& r);
  // Sleeps for `durata` unless the server stops first; false when it stopped.
  bool attendi(std::chrono::milliseconds durata);

  std::unique_ptr<httplib::Server> server_;
  std::thread ascolto_;
  int porta_ = 0;

  mutable std::mutex blocco_;
  mutable std::condition_variable cambiato_;
  bool fermato_ = false;
  std::vector<RichiestaRicevuta> ricevute_;
  std::size_t preparazioni_ = 0;
  std::map<std::string, Percorso> percorsi_;
};

// A port on 127.0.0.1 where nothing listens: connecting to it is refused at once.
int porta_chiusa();

// A port on 127.0.0.1 that never completes a connection: its listening queue is full, so the
// system drops the connection requests and the caller's connect time-out is what ends the wait.
class PortaMuta {
 public:
  PortaMuta();
  ~PortaMuta();
  PortaMuta(const PortaMuta&) = delete;
  PortaMuta& operator=(const PortaMuta&) = delete;
  int porta() const { return porta_; }
  std::string url() const;

 private:
  int ascolto_ = -1;
  std::vector<int> riempitivi_;
  int porta_ = 0;
};

}  // namespace vocara::test
