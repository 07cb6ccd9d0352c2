#pragma once
// The one HTTP client of the program, over libcurl: every call to the account service, the web
// site and the providers goes through `invia` or `esegui`.
//
// Each call carries a pair of time-outs: one to connect, one for the longest silence allowed while
// the exchange is under way (no byte sent or received for that long ends it). A download that keeps
// flowing may therefore take longer than either in total, while a server that goes quiet fails.
// Host names are resolved IPv4 first with IPv6 as a fallback; TLS is verified against the system's
// CA store and the proxy variables are honoured the way curl honours them.
//
// Failure texts are read by the error classification (core/errori.h). Their language follows one
// rule: a text about the exchange on the wire is written in HTTP's and curl's own English words,
// because the classification reads them (a status error starts with its three-digit code and
// reason phrase; a transport failure starts with "Connection failed", "Connection lost",
// "Connection timeout" or "Read timeout"); every other text is the program's own account of what it
// found (an unusable address or header, a file, an answer it cannot use, curl refusing to work)
// and is written in Italian, like the log lines, with no number that could read as a status code.
// Texts name the address as scheme, host and path only: no port (a port such as 44291 would read
// as a 429), no query, no user name, and never a header, so no key or token can end up in a text.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/risoluzione.h"

namespace vocara::http {

// (connect, answer): the answer time-out is the longest silence allowed once connected.
struct Tempi {
  double connessione_s = 5.0;
  double risposta_s = 15.0;
};

enum class Metodo { get, post, put, head };
std::string_view nome_metodo(Metodo m);

struct Intestazione {
  std::string nome;
  std::string valore;
  bool operator==(const Intestazione&) const = default;
};
using Intestazioni = std::vector<Intestazione>;

// Query parameters, sent in this order and percent-encoded.
using Parametri = std::vector<std::pair<std::string, std::string>>;

// A body held in memory, with its Content-Type.
struct CorpoTesto {
  std::string dati;
  std::string tipo;
};
CorpoTesto corpo_json(const nlohmann::ordered_json& valore);

// One part of a multipart/form-data body: a text field, a file streamed from disk, or a file's
// bytes held in memory.
struct ParteModulo {
  std::string nome;
  std::string valore;              // the text, or the bytes of a file held in memory
  std::filesystem::path percorso;  // a file streamed from disk when not empty
  std::string nome_file;           // a file part when not empty
  std::string tipo;

  static ParteModulo testo(std::string nome, std::string valore);
  static ParteModulo file(std::string nome, std::filesystem::path percorso, std::string nome_file,
                          std::string tipo);
  static ParteModulo dati(std::string nome, std::string contenuto, std::string nome_file,
                          std::string tipo);
};
// The parts in the order they are sent.
using Modulo = std::vector<ParteModulo>;

// A raw body streamed from a file, with its Content-Type.
struct CorpoFile {
  std::filesystem::path percorso;
  std::string tipo;
};

using Corpo = std::variant<std::monostate, CorpoTesto, Modulo, CorpoFile>;

// The largest body kept in memory unless a request says otherwise.
inline constexpr std::uint64_t MAX_CORPO_BYTE = 64ull * 1024 * 1024;
// The largest answer of a provider or of the account service: the transcript of a long take with
// its segments is a few hundred KiB, a processed text far less.
inline constexpr std::uint64_t MAX_RISPOSTA_SERVIZIO_BYTE = 1024ull * 1024;

// Addresses of a host name, IPv4 ones first (risoluzione::risolvi unless a test replaces it).
using Risolutore = std::function<std::vector<risoluzione::Indirizzo>(const std::string& host)>;
// Bytes of the body received so far and the announced total (0 when unknown).
using Avanzamento = std::function<void(std::uint64_t ricevuti, std::uint64_t totale)>;
// curl's own account of the connection ("Trying 127.0.0.1:443..."), for the debug log.
using Traccia = std::function<void(std::string_view riga)>;
// Called on the calling thread when the status line of an answer arrives: the request is out and
// the peer has started to answer.
using AlPrimoByte = std::function<void()>;

struct Richiesta {
  Metodo metodo = Metodo::get;
  std::string url;
  Parametri query;
  Intestazioni intestazioni;
  Corpo corpo;
  Tempi tempi;
  // When set, a successful answer's body is streamed into this file instead of memory. The file is
  // created new, owner-only: anything already at that name, a symbolic link included, makes the
  // call fail rather than be followed or overwritten. A failed call removes what it wrote.
  std::filesystem::path destinazione;
  // Off by default: a redirect to another host would carry headers such as x-api-key with it.
  bool segui_reindirizzamenti = false;
  // The largest body kept in memory; a larger answer fails with ErroreTroppoGrande as soon as it
  // passes it, without waiting for the rest.
  std::uint64_t max_corpo_byte = MAX_CORPO_BYTE;
  Avanzamento avanzamento;
  Risolutore risolutore;
  Traccia traccia;
  AlPrimoByte al_primo_byte;
  // A PEM file of the authorities trusted instead of the system's (a test's own server); empty:
  // the system's.
  std::filesystem::path autorita;
};

struct Risposta {
  int stato = 0;
  Intestazioni intestazioni;  // of the final answer, in the order received
  std::string corpo;          // empty when the body went to Richiesta::destinazione
  Metodo metodo = Metodo::get;
  std::string indirizzo;  // scheme://host/path of the request: safe to show
  std::string ip_remoto;
  // Connections the call had to open: 0 when it went over one left open by an earlier call.
  int connessioni_aperte = 0;

  // The first header of that name, whatever its case.
  std::optional<std::string> intestazione(std::string_view nome) const;
  // The body as JSON; ErroreRisposta when it is not JSON.
  nlohmann::ordered_json json() const;
  // "POST https://host/path": where the answer came from, for failure texts.
  std::string origine() const;
};

// Every failure of this module.
class Errore : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An answer with status 400 or more. Text: "429 Too Many Requests: POST https://host/path".
// The body stays available to callers that read the service's own explanation (`detail`) from it,
// but never enters the text: a provider may echo part of the key that it refused.
class ErroreStato : public Errore {
 public:
  ErroreStato(int stato, Metodo metodo, std::string indirizzo, std::string corpo,
              Intestazioni intestazioni = {});
  int stato() const { return stato_; }
  const std::string& corpo() const { return corpo_; }
  const std::string& indirizzo() const { return indirizzo_; }
  const Intestazioni& intestazioni() const { return intestazioni_; }

 private:
  int stato_;
  std::string indirizzo_;
  std::string corpo_;
  Intestazioni intestazioni_;
};

// No answer: the connection could not be made or was lost, or a time-out ran out.
class ErroreTrasporto : public Errore {
 public:
  enum class Tipo {
    connessione,        // refused, unreachable, name not resolved, TLS refused
    tempo_connessione,  // no connection within the connect time-out
    tempo_risposta,     // connected, then silent for longer than the answer time-out
    interrotta,         // the connection dropped during the exchange
  };
  ErroreTrasporto(Tipo tipo, int codice_curl, const std::string& testo)
      : Errore(testo), tipo_(tipo), codice_curl_(codice_curl) {}
  Tipo tipo() const { return tipo_; }
  int codice_curl() const { return codice_curl_; }

 private:
  Tipo tipo_;
  int codice_curl_;
};

// An answer that arrived but cannot be used: not JSON, a field missing, far too large.
class ErroreRisposta : public Errore {
 public:
  using Errore::Errore;
};

// An answer far larger than any the caller can use, refused rather than kept whole.
class ErroreTroppoGrande : public ErroreRisposta {
 public:
  using ErroreRisposta::ErroreRisposta;
};

// A local file of the call (upload source or download target) cannot be read or written.
class ErroreFile : public Errore {
 public:
  using Errore::Errore;
};

// A step into a JSON answer: a key or an index.
using Passo = std::variant<std::string_view, int>;

// The value at `percorso` inside `radice`, for example {"choices", 0, "message", "content"}.
// ErroreRisposta when a step is missing, naming the path and `origine` (the METHOD and address),
// never the JSON library's own message, whose error numbers would read as status codes.
const nlohmann::ordered_json& estrai(const nlohmann::ordered_json& radice,
                                     std::initializer_list<Passo> percorso,
                                     std::string_view origine);
// The same, for a value that must be a text.
std::string estrai_testo(const nlohmann::ordered_json& radice,
                         std::initializer_list<Passo> percorso, std::string_view origine);

// Sends one request and returns the answer whatever its status. Throws ErroreTrasporto,
// ErroreFile, ErroreTroppoGrande or Errore (address not usable).
Risposta invia(const Richiesta& richiesta);

// ErroreStato when the answer's status is 400 or more.
void verifica(const Risposta& risposta);

// `invia` followed by `verifica`.
Risposta esegui(const Richiesta& richiesta);

// Opens a connection to the host of `modello.url` (name resolution, TCP, TLS) and leaves it open
// for the next request to that host, whatever the thread that sends it: the round trips of a new
// connection are paid while the user still speaks. A HEAD of the host's root, without the request's
// headers or body, since curl never hands a bare connection over to a later request. The
// connection time-out, proxy, resolver and authorities are the model's. False when it failed;
// nothing is thrown.
bool prepara_connessione(const Richiesta& modello);

// The system's own proxy for an address: the proxy's address, "" for a direct connection, or
// absent to leave the choice to curl. Asked only when no proxy variable (http_proxy, HTTPS_PROXY,
// ALL_PROXY...) is set, which therefore win. The start-up hands in the platform's (Windows'
// per-user setting; curl reads the variables by itself but not that setting); none is asked until
// then.
using ProxySistema = std::function<std::optional<std::string>(const std::string& url)>;
void imposta_proxy_sistema(ProxySistema proxy);

// scheme://host[:port]/path of an address (the port when the address gives one): what failure
// texts show of it. Never the query or credentials, which may hold a key.
std::string indirizzo_visibile(std::string_view url);

// The entry handed to curl for a host's addresses, IPv4 first: "host:443:192.0.2.1,[2001:db8::1]".
std::string voce_risoluzione(std::string_view host, int porta,
                             std::vector<risoluzione::Indirizzo> indirizzi);

// The standard reason phrase of a status code ("Too Many Requests"); empty when unknown.
std::string_view frase_stato(int stato);

}  // namespace vocara::http
