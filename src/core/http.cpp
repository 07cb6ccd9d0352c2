#include "core/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "core/portabile.h"

#include "core/versione.h"

namespace vocara::http {

namespace {

using Orologio = std::chrono::steady_clock;

// ---- small helpers ------------------------------------------------------------------------------

bool uguali_senza_maiuscole(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string secondi(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

// A size in MiB, with the fraction a limit below one MiB needs ("0.5").
std::string mebibyte(std::uint64_t byte) {
  return secondi(static_cast<double>(byte) / (1024.0 * 1024.0));
}

// The description of a system error number in English whatever the locale: the texts are read
// by the classification, and Qt switches the C library to the user's language at start-up.
std::string descrizione_errno(long numero) {
  if (numero == 0) return {};
#if defined(__GLIBC__)
  if (const char* d = strerrordesc_np(static_cast<int>(numero))) return d;
  return {};
#else
  return std::strerror(static_cast<int>(numero));
#endif
}

void inizializza_curl() {
  static std::once_flag una_volta;
  std::call_once(una_volta, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw Errore("Impossibile inizializzare curl");
    }
  });
}

// One connection cache, TLS session cache and name cache for every call of the process, whatever
// its thread: a request goes over the connection an earlier one left open to the same host. Never
// freed: a call may still run on a worker while the process ends.
class Condivisi {
 public:
  Condivisi() : maniglia_(curl_share_init()) {
    if (!maniglia_) return;
    curl_share_setopt(maniglia_, CURLSHOPT_LOCKFUNC, blocca);
    curl_share_setopt(maniglia_, CURLSHOPT_UNLOCKFUNC, sblocca);
    curl_share_setopt(maniglia_, CURLSHOPT_USERDATA, this);
    for (const auto dato : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS})
      curl_share_setopt(maniglia_, CURLSHOPT_SHARE, dato);
  }
  CURLSH* maniglia() const { return maniglia_; }

 private:
  static void blocca(CURL*, curl_lock_data dato, curl_lock_access, void* u) {
    static_cast<Condivisi*>(u)->blocchi_[dato].lock();
  }
  static void sblocca(CURL*, curl_lock_data dato, void* u) {
    static_cast<Condivisi*>(u)->blocchi_[dato].unlock();
  }
  CURLSH* maniglia_;
  std::mutex blocchi_[CURL_LOCK_DATA_LAST];
};

CURLSH* condivisi() {
  static const auto* c = new Condivisi;
  return c->maniglia();
}

// The system resolver's answers: the names are resolved here, not by curl, whose own cache never
// sees them. Never freed, like the connections.
risoluzione::Memoria& risoluzioni_ricordate() {
  static auto* m = new risoluzione::Memoria;
  return *m;
}

struct LiberaCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct LiberaMime {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct LiberaUrl {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct ChiudiFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// ---- addresses ----------------------------------------------------------------------------------

struct PartiUrl {
  bool valido = false;
  std::string schema;
  std::string host;  // IPv6 literals keep their brackets
  std::string percorso;
  int porta = 0;
  std::string porta_scritta;  // as the address gives it; empty when it leaves the default
};

std::string parte(CURLU* u, CURLUPart quale, unsigned flag = 0) {
  char* valore = nullptr;
  if (curl_url_get(u, quale, &valore, flag) != CURLUE_OK || !valore) return {};
  std::string s = valore;
  curl_free(valore);
  return s;
}

PartiUrl analizza(std::string_view url) {
  PartiUrl p;
  std::unique_ptr<CURLU, LiberaUrl> u(curl_url());
  if (!u) return p;
  const std::string testo(url);
  if (curl_url_set(u.get(), CURLUPART_URL, testo.c_str(), 0) != CURLUE_OK) return p;
  p.schema = parte(u.get(), CURLUPART_SCHEME);
  p.host = parte(u.get(), CURLUPART_HOST);
  p.percorso = parte(u.get(), CURLUPART_PATH);
  const std::string porta = parte(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  p.porta = porta.empty() ? 0 : std::atoi(porta.c_str());
  p.porta_scritta = parte(u.get(), CURLUPART_PORT);
  p.valido = !p.schema.empty() && !p.host.empty();
  if (p.percorso.empty()) p.percorso = "/";
  return p;
}

bool e_ip_letterale(const std::string& host) {
  if (host.starts_with('[')) return true;
  unsigned char buf[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buf) == 1;
}

bool variabile_impostata(const std::string& nome) {
  const char* v = std::getenv(nome.c_str());
  return v && *v;
}

// Whether curl will go through a proxy taken from the environment. curl reads http_proxy only in
// lower case (the upper-case form is a known CGI hazard) and the other schemes in both cases.
bool proxy_da_ambiente(const std::string& schema) {
  std::string maiuscolo = schema + "_PROXY";
  std::transform(maiuscolo.begin(), maiuscolo.end(), maiuscolo.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (variabile_impostata(schema + "_proxy")) return true;
  if (schema != "http" && variabile_impostata(maiuscolo)) return true;
  return variabile_impostata("all_proxy") || variabile_impostata("ALL_PROXY");
}

std::mutex& blocco_proxy_sistema() {
  static std::mutex m;
  return m;
}
ProxySistema& proxy_sistema() {
  static ProxySistema p;
  return p;
}

std::optional<std::string> chiedi_proxy_sistema(const std::string& url) {
  ProxySistema p;
  {
    std::scoped_lock l(blocco_proxy_sistema());
    p = proxy_sistema();
  }
  if (!p) return std::nullopt;
  try {
    return p(url);
  } catch (...) {
    return std::nullopt;  // a setting that cannot be read is no setting
  }
}

// getaddrinfo has no time limit of its own: a broken DNS server can hold it for tens of seconds.
// It runs on a thread of its own so that the caller waits no longer than the connect time-out.
std::optional<std::vector<risoluzione::Indirizzo>> risolvi_entro(const Risolutore& risolutore,
                                                                 const std::string& host,
                                                                 double limite_s) {
  struct Esito {
    std::mutex blocco;
    std::condition_variable pronto_cv;
    bool pronto = false;
    std::vector<risoluzione::Indirizzo> indirizzi;
  };
  auto esito = std::make_shared<Esito>();
  std::thread([esito, risolutore, host] {
    std::vector<risoluzione::Indirizzo> trovati;
    try {
      trovati = risolutore(host);
    } catch (...) {
    }
    std::lock_guard l(esito->blocco);
    esito->indirizzi = std::move(trovati);
    esito->pronto = true;
    esito->pronto_cv.notify_all();
  }).detach();
  std::unique_lock l(esito->blocco);
  if (!esito->pronto_cv.wait_for(l, std::chrono::duration<double>(limite_s),
                                 [&] { return esito->pronto; })) {
    return std::nullopt;
  }
  return std::move(esito->indirizzi);
}

std::string url_con_query(const std::string& url, const Parametri& query, CURL* c) {
  if (query.empty()) return url;
  std::string completo = url;
  completo += url.find('?') == std::string::npos ? '?' : '&';
  bool primo = true;
  for (const auto& [chiave, valore] : query) {
    if (!primo) completo += '&';
    primo = false;
    char* k = curl_easy_escape(c, chiave.data(), static_cast<int>(chiave.size()));
    char* v = curl_easy_escape(c, valore.data(), static_cast<int>(valore.size()));
    if (!k || !v) {
      curl_free(k);
      curl_free(v);
      throw Errore("Impossibile codificare un parametro della richiesta");
    }
    completo += k;
    completo += '=';
    completo += v;
    curl_free(k);
    curl_free(v);
  }
  return completo;
}

// ---- one transfer -------------------------------------------------------------------------------

struct Trasferimento {
  CURL* curl = nullptr;
  const Richiesta* richiesta = nullptr;

  std::string corpo;
  Intestazioni intestazioni;
  bool troppo_grande = false;

  std::unique_ptr<std::FILE, ChiudiFile> destinazione;
  bool destinazione_creata = false;
  int errno_scrittura = 0;
  bool errore_scrittura = false;

  std::unique_ptr<std::FILE, ChiudiFile> sorgente;
  bool errore_lettura = false;
  int errno_lettura = 0;

  // Silence watch: it starts once the connection stands (TLS included), so that the connect
  // time-out alone governs the connection phase.
  bool connesso = false;
  Orologio::time_point ultimo_movimento = Orologio::now();
  curl_off_t scaricati = 0;
  curl_off_t inviati = 0;
  bool silenzio = false;

  std::exception_ptr eccezione_richiamo;

  void movimento() { ultimo_movimento = Orologio::now(); }
};

std::size_t ricevi_corpo(char* dati, std::size_t, std::size_t n, void* u) {
  auto& t = *static_cast<Trasferimento*>(u);
  t.movimento();
  long codice = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &codice);
  if (!t.richiesta->destinazione.empty() && codice < 400) {
    if (!t.destinazione) {
      t.destinazione.reset(portabile::crea_file_esclusivo(t.richiesta->destinazione));
      if (!t.destinazione) {
        t.errore_scrittura = true;
        t.errno_scrittura = errno;
        return 0;
      }
      t.destinazione_creata = true;
    }
    if (std::fwrite(dati, 1, n, t.destinazione.get()) != n) {
      t.errore_scrittura = true;
      t.errno_scrittura = errno;
      return 0;
    }
    return n;
  }
  if (t.corpo.size() + n > t.richiesta->max_corpo_byte) {
    t.troppo_grande = true;
    return 0;
  }
  t.corpo.append(dati, n);
  return n;
}

std::size_t ricevi_intestazione(char* dati, std::size_t, std::size_t n, void* u) {
  auto& t = *static_cast<Trasferimento*>(u);
  t.movimento();
  std::string_view riga(dati, n);
  while (!riga.empty() && (riga.back() == '\n' || riga.back() == '\r')) riga.remove_suffix(1);
  // A new status line (after a 100 Continue or a followed redirect) starts a new answer.
  if (riga.starts_with("HTTP/")) {
    t.intestazioni.clear();
    if (t.richiesta->al_primo_byte) {
      try {
        t.richiesta->al_primo_byte();
      } catch (...) {
        t.eccezione_richiamo = std::current_exception();
        return 0;
      }
    }
    return n;
  }
  const auto due_punti = riga.find(':');
  if (riga.empty() || due_punti == std::string_view::npos) return n;
  std::string_view valore = riga.substr(due_punti + 1);
  while (!valore.empty() && (valore.front() == ' ' || valore.front() == '\t'))
    valore.remove_prefix(1);
  while (!valore.empty() && (valore.back() == ' ' || valore.back() == '\t'))
    valore.remove_suffix(1);
  t.intestazioni.push_back({std::string(riga.substr(0, due_punti)), std::string(valore)});
  return n;
}

int progresso(void* u, curl_off_t totale_giu, curl_off_t giu, curl_off_t, curl_off_t su) {
  auto& t = *static_cast<Trasferimento*>(u);
  const auto adesso = Orologio::now();
  if (giu != t.scaricati || su != t.inviati) {
    const bool nuovi_dati = giu != t.scaricati;
    t.scaricati = giu;
    t.inviati = su;
    t.ultimo_movimento = adesso;
    if (nuovi_dati && t.richiesta->avanzamento) {
      try {
        t.richiesta->avanzamento(static_cast<std::uint64_t>(giu),
                                 static_cast<std::uint64_t>(std::max<curl_off_t>(totale_giu, 0)));
      } catch (...) {
        t.eccezione_richiamo = std::current_exception();
        return 1;
      }
    }
  }
  if (!t.connesso) return 0;
  if (adesso - t.ultimo_movimento > std::chrono::duration<double>(t.richiesta->tempi.risposta_s)) {
    t.silenzio = true;
    return 1;
  }
  return 0;
}

int connessione_pronta(void* u, char*, char*, int, int) {
  auto& t = *static_cast<Trasferimento*>(u);
  t.connesso = true;
  t.movimento();
  return CURL_PREREQFUNC_OK;
}

std::size_t leggi_sorgente(char* buf, std::size_t dimensione, std::size_t n, void* u) {
  auto& t = *static_cast<Trasferimento*>(u);
  const std::size_t letti = std::fread(buf, 1, dimensione * n, t.sorgente.get());
  if (letti == 0 && std::ferror(t.sorgente.get())) {
    t.errore_lettura = true;
    t.errno_lettura = errno;
    return CURL_READFUNC_ABORT;
  }
  return letti;
}

int riposiziona_sorgente(void* u, curl_off_t posizione, int origine) {
  auto& t = *static_cast<Trasferimento*>(u);
  const int esito = portabile::riposiziona(t.sorgente.get(), posizione, origine);
  return esito == 0 ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

// A file part of a form: its file read from disk while sending.
std::size_t leggi_parte(char* buf, std::size_t dimensione, std::size_t n, void* f) {
  const std::size_t letti = std::fread(buf, 1, dimensione * n, static_cast<std::FILE*>(f));
  if (letti == 0 && std::ferror(static_cast<std::FILE*>(f))) return CURL_READFUNC_ABORT;
  return letti;
}

int riposiziona_parte(void* f, curl_off_t posizione, int origine) {
  return portabile::riposiziona(static_cast<std::FILE*>(f), posizione, origine) == 0
             ? CURL_SEEKFUNC_OK
             : CURL_SEEKFUNC_FAIL;
}

void chiudi_parte(void* f) {
  std::fclose(static_cast<std::FILE*>(f));
}

int traccia_curl(CURL*, curl_infotype tipo, char* dati, std::size_t n, void* u) {
  if (tipo != CURLINFO_TEXT) return 0;  // headers and bodies would carry keys and tokens
  auto& t = *static_cast<Trasferimento*>(u);
  std::string_view riga(dati, n);
  while (!riga.empty() && (riga.back() == '\n' || riga.back() == '\r')) riga.remove_suffix(1);
  // curl quotes the proxy variable whole, user name and password included.
  if (riga.find("proxy") != std::string_view::npos && riga.find('@') != std::string_view::npos) {
    return 0;
  }
  try {
    t.richiesta->traccia(riga);
  } catch (...) {
  }
  return 0;
}

void imposta(CURL* c, CURLoption opzione, auto valore) {
  if (curl_easy_setopt(c, opzione, valore) != CURLE_OK) {
    const curl_easyoption* nome = curl_easy_option_by_id(opzione);
    throw Errore(std::string("Opzione di curl non supportata: ") + (nome ? nome->name : "?"));
  }
}

curl_slist* aggiungi(curl_slist* lista, const std::string& riga) {
  curl_slist* nuova = curl_slist_append(lista, riga.c_str());
  if (!nuova) throw Errore("Memoria esaurita preparando le intestazioni della richiesta");
  return nuova;
}

bool ha_intestazione(const Intestazioni& v, std::string_view nome) {
  return std::any_of(v.begin(), v.end(),
                     [&](const Intestazione& i) { return uguali_senza_maiuscole(i.nome, nome); });
}

std::string testo_file(std::string_view azione, const std::filesystem::path& p, int numero) {
  std::string t = std::string(azione) + " " + p.string();
  if (const std::string d = descrizione_errno(numero); !d.empty()) t += ": " + d;
  return t;
}

[[noreturn]] void errore_trasporto(const Trasferimento& t, CURLcode codice,
                                   const std::string& luogo) {
  const Richiesta& r = *t.richiesta;
  using Tipo = ErroreTrasporto::Tipo;
  long os_errno = 0;
  curl_easy_getinfo(t.curl, CURLINFO_OS_ERRNO, &os_errno);
  std::string motivo = curl_easy_strerror(codice);
  if (const std::string d = descrizione_errno(os_errno); !d.empty()) motivo += " (" + d + ")";

  if (codice == CURLE_OPERATION_TIMEDOUT && !t.connesso) {
    throw ErroreTrasporto(Tipo::tempo_connessione, codice,
                          "Connection timeout: " + luogo + ": no connection within " +
                              secondi(r.tempi.connessione_s) + " s (" + curl_easy_strerror(codice) +
                              ")");
  }
  if (codice == CURLE_OPERATION_TIMEDOUT) {
    throw ErroreTrasporto(Tipo::tempo_risposta, codice,
                          "Read timeout: " + luogo + ": " + curl_easy_strerror(codice));
  }
  switch (codice) {
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      throw ErroreTrasporto(Tipo::interrotta, codice, "Connection lost: " + luogo + ": " + motivo);
    default: break;
  }
  if (t.connesso) {
    throw ErroreTrasporto(Tipo::interrotta, codice, "Connection lost: " + luogo + ": " + motivo);
  }
  throw ErroreTrasporto(Tipo::connessione, codice, "Connection failed: " + luogo + ": " + motivo);
}

}  // namespace

// ---- public helpers -----------------------------------------------------------------------------

std::string_view nome_metodo(Metodo m) {
  switch (m) {
    case Metodo::get: return "GET";
    case Metodo::post: return "POST";
    case Metodo::put: return "PUT";
    case Metodo::head: return "HEAD";
  }
  return "GET";
}

CorpoTesto corpo_json(const nlohmann::ordered_json& valore) {
  // Replacing a broken byte keeps a dictation with one bad character from failing whole.
  return {valore.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace),
          "application/json"};
}

ParteModulo ParteModulo::testo(std::string nome, std::string valore) {
  ParteModulo p;
  p.nome = std::move(nome);
  p.valore = std::move(valore);
  return p;
}

ParteModulo ParteModulo::dati(std::string nome, std::string contenuto, std::string nome_file,
                              std::string tipo) {
  ParteModulo p = testo(std::move(nome), std::move(contenuto));
  p.nome_file = std::move(nome_file);
  p.tipo = std::move(tipo);
  return p;
}

ParteModulo ParteModulo::file(std::string nome, std::filesystem::path percorso,
                              std::string nome_file, std::string tipo) {
  ParteModulo p;
  p.nome = std::move(nome);
  p.percorso = std::move(percorso);
  p.nome_file = std::move(nome_file);
  p.tipo = std::move(tipo);
  return p;
}

std::optional<std::string> Risposta::intestazione(std::string_view nome) const {
  for (const auto& i : intestazioni) {
    if (uguali_senza_maiuscole(i.nome, nome)) return i.valore;
  }
  return std::nullopt;
}

nlohmann::ordered_json Risposta::json() const {
  // The parser's own message quotes the bytes it stopped at, and its error numbers (such as
  // "parse_error.101" or "out_of_range.403") would read as status codes: it is not passed on.
  try {
    return nlohmann::ordered_json::parse(corpo);
  } catch (const nlohmann::json::exception&) {
    throw ErroreRisposta("Risposta non JSON da " + origine());
  }
}

std::string Risposta::origine() const {
  return std::string(nome_metodo(metodo)) + " " + indirizzo;
}

namespace {
std::string descrivi_percorso(std::initializer_list<Passo> percorso) {
  std::string d;
  for (const Passo& p : percorso) {
    if (const auto* chiave = std::get_if<std::string_view>(&p)) {
      if (!d.empty()) d += '.';
      d += *chiave;
    } else {
      d += "[" + std::to_string(std::get<int>(p)) + "]";
    }
  }
  return d;
}
}  // namespace

const nlohmann::ordered_json& estrai(const nlohmann::ordered_json& radice,
                                     std::initializer_list<Passo> percorso,
                                     std::string_view origine) {
  const nlohmann::ordered_json* qui = &radice;
  for (const Passo& p : percorso) {
    const nlohmann::ordered_json* prossimo = nullptr;
    if (const auto* chiave = std::get_if<std::string_view>(&p)) {
      if (qui->is_object()) {
        const auto trovato = qui->find(*chiave);
        if (trovato != qui->end()) prossimo = &*trovato;
      }
    } else {
      const int indice = std::get<int>(p);
      if (qui->is_array() && indice >= 0 && static_cast<std::size_t>(indice) < qui->size()) {
        prossimo = &(*qui)[static_cast<std::size_t>(indice)];
      }
    }
    if (!prossimo || prossimo->is_null()) {
      throw ErroreRisposta("Risposta inattesa da " + std::string(origine) + ": manca " +
                           descrivi_percorso(percorso));
    }
    qui = prossimo;
  }
  return *qui;
}

std::string estrai_testo(const nlohmann::ordered_json& radice,
                         std::initializer_list<Passo> percorso, std::string_view origine) {
  const nlohmann::ordered_json& valore = estrai(radice, percorso, origine);
  if (!valore.is_string()) {
    throw ErroreRisposta("Risposta inattesa da " + std::string(origine) + ": " +
                         descrivi_percorso(percorso) + " non e' un testo");
  }
  return valore.get<std::string>();
}

std::string_view frase_stato(int stato) {
  switch (stato) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Content";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 425: return "Too Early";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

namespace {
std::string testo_stato(int stato, Metodo metodo, const std::string& indirizzo) {
  std::string t = std::to_string(stato);
  if (const auto frase = frase_stato(stato); !frase.empty()) {
    t += ' ';
    t += frase;
  } else {
    t += stato < 500 ? " Client Error" : " Server Error";
  }
  t += ": ";
  t += nome_metodo(metodo);
  t += ' ';
  t += indirizzo;
  return t;
}
}  // namespace

ErroreStato::ErroreStato(int stato, Metodo metodo, std::string indirizzo, std::string corpo,
                         Intestazioni intestazioni)
    : Errore(testo_stato(stato, metodo, indirizzo)),
      stato_(stato),
      indirizzo_(std::move(indirizzo)),
      corpo_(std::move(corpo)),
      intestazioni_(std::move(intestazioni)) {}

std::string indirizzo_visibile(std::string_view url) {
  const PartiUrl p = analizza(url);
  if (!p.valido) return "(indirizzo non valido)";
  // The port stays: a service moved to another port (a staging server, a proxy) is told apart by
  // it.
  return p.schema + "://" + p.host + (p.porta_scritta.empty() ? "" : ":" + p.porta_scritta) +
         p.percorso;
}

std::string voce_risoluzione(std::string_view host, int porta,
                             std::vector<risoluzione::Indirizzo> indirizzi) {
  std::string voce = std::string(host) + ":" + std::to_string(porta) + ":";
  bool primo = true;
  for (const auto& i : risoluzione::ordina_ipv4_prima(std::move(indirizzi))) {
    if (!primo) voce += ',';
    primo = false;
    voce += i.ipv6 ? "[" + i.testo + "]" : i.testo;
  }
  return voce;
}

void verifica(const Risposta& r) {
  if (r.stato >= 400) throw ErroreStato(r.stato, r.metodo, r.indirizzo, r.corpo, r.intestazioni);
}

Risposta esegui(const Richiesta& richiesta) {
  Risposta r = invia(richiesta);
  verifica(r);
  return r;
}

// ---- the call, step by step --------------------------------------------------------------------

namespace {

// The connection, time-outs, TLS, redirects and the callbacks that fill `t`.
void imposta_trasferimento(CURL* c, Trasferimento& t, const std::string& url,
                           const PartiUrl& parti) {
  const Richiesta& r = *t.richiesta;
  imposta(c, CURLOPT_URL, url.c_str());
  imposta(c, CURLOPT_NOSIGNAL, 1L);
  imposta(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // libcurl keeps its own copy of string options.
  const std::string agente = std::string("Vocara/") + VERSIONE;
  imposta(c, CURLOPT_USERAGENT, agente.c_str());
  imposta(c, CURLOPT_CONNECTTIMEOUT_MS,
          static_cast<long>(std::max(1.0, r.tempi.connessione_s * 1000.0)));
  imposta(c, CURLOPT_SSL_VERIFYPEER, 1L);
  imposta(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.autorita.empty()) {
    imposta(c, CURLOPT_CAINFO, r.autorita.string().c_str());
    imposta(c, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
  } else if constexpr (portabile::CERTIFICATI_DI_SISTEMA) {
    imposta(c, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  }
  if (CURLSH* condivisi_ = condivisi()) imposta(c, CURLOPT_SHARE, condivisi_);
  if (r.segui_reindirizzamenti) {
    imposta(c, CURLOPT_FOLLOWLOCATION, 1L);
    imposta(c, CURLOPT_MAXREDIRS, 5L);
    // Never from https down to plain http.
    imposta(c, CURLOPT_REDIR_PROTOCOLS_STR, parti.schema == "https" ? "https" : "http,https");
  }

  imposta(c, CURLOPT_WRITEFUNCTION, ricevi_corpo);
  imposta(c, CURLOPT_WRITEDATA, &t);
  imposta(c, CURLOPT_HEADERFUNCTION, ricevi_intestazione);
  imposta(c, CURLOPT_HEADERDATA, &t);
  imposta(c, CURLOPT_NOPROGRESS, 0L);
  imposta(c, CURLOPT_XFERINFOFUNCTION, progresso);
  imposta(c, CURLOPT_XFERINFODATA, &t);
  imposta(c, CURLOPT_PREREQFUNCTION, connessione_pronta);
  imposta(c, CURLOPT_PREREQDATA, &t);
  if (r.traccia) {
    imposta(c, CURLOPT_VERBOSE, 1L);
    imposta(c, CURLOPT_DEBUGFUNCTION, traccia_curl);
    imposta(c, CURLOPT_DEBUGDATA, &t);
  }
}

// The proxy: the proxy variables first (curl reads them itself), then the system's setting.
// True when the request goes through a proxy.
bool imposta_proxy(CURL* c, const std::string& url, const PartiUrl& parti) {
  if (proxy_da_ambiente(parti.schema)) return true;
  const auto proxy = chiedi_proxy_sistema(url);
  if (!proxy) return false;
  imposta(c, CURLOPT_PROXY, proxy->c_str());
  return !proxy->empty();
}

// IPv4 first for every host name, unless the host is an address or a proxy does the resolving:
// the resolved addresses are handed to curl in that order. Returns the list curl keeps using.
std::unique_ptr<curl_slist, LiberaLista> risolvi_ipv4_prima(CURL* c, const Richiesta& r,
                                                            const PartiUrl& parti, bool via_proxy,
                                                            const std::string& luogo) {
  std::unique_ptr<curl_slist, LiberaLista> risoluzioni;
  if (e_ip_letterale(parti.host) || via_proxy) return risoluzioni;
  // A caller's own resolver (a test's) is asked every time.
  const bool di_sistema = !r.risolutore;
  std::optional<std::vector<risoluzione::Indirizzo>> indirizzi;
  if (di_sistema) indirizzi = risoluzioni_ricordate().trova(parti.host);
  if (!indirizzi) {
    indirizzi = risolvi_entro(di_sistema ? Risolutore(risoluzione::risolvi) : r.risolutore,
                              parti.host, r.tempi.connessione_s);
    if (di_sistema && indirizzi) risoluzioni_ricordate().ricorda(parti.host, *indirizzi);
  }
  if (!indirizzi) {
    throw ErroreTrasporto(ErroreTrasporto::Tipo::tempo_connessione, CURLE_OPERATION_TIMEDOUT,
                          "Connection timeout: " + luogo +
                              ": the host name was not resolved within " +
                              secondi(r.tempi.connessione_s) + " s (dns)");
  }
  if (indirizzi->empty()) {
    throw ErroreTrasporto(ErroreTrasporto::Tipo::connessione, CURLE_COULDNT_RESOLVE_HOST,
                          "Connection failed: " + luogo + ": " +
                              curl_easy_strerror(CURLE_COULDNT_RESOLVE_HOST) + " (dns)");
  }
  risoluzioni.reset(aggiungi(nullptr, voce_risoluzione(parti.host, parti.porta, *indirizzi)));
  imposta(c, CURLOPT_RESOLVE, risoluzioni.get());
  return risoluzioni;
}

// The request's headers, in the order curl sends them.
class ListaIntestazioni {
 public:
  explicit ListaIntestazioni(const std::string& luogo) : luogo_(luogo) {}

  void aggiungi_una(const std::string& nome, const std::string& valore) {
    if (nome.empty() || nome.find_first_of("\r\n:") != std::string::npos ||
        valore.find_first_of("\r\n") != std::string::npos) {
      // The value is never quoted: it may be a key pasted with a line break.
      throw Errore("Intestazione non valida '" + nome + "' per " + luogo_);
    }
    // curl_slist_append returns the same head once the list exists.
    curl_slist* testa = aggiungi(lista_.get(), valore.empty() ? nome + ";" : nome + ": " + valore);
    if (!lista_) lista_.reset(testa);
  }
  // Keeps curl from sending a header it would add by itself: for curl, "Name:" with nothing after
  // the colon removes the header, while "Name;" sends it empty.
  void togli(const std::string& nome) {
    curl_slist* testa = aggiungi(lista_.get(), nome + ":");
    if (!lista_) lista_.reset(testa);
  }
  curl_slist* lista() const { return lista_.get(); }

 private:
  const std::string& luogo_;
  std::unique_ptr<curl_slist, LiberaLista> lista_;
};

// A multipart body as curl holds it until the transfer ends.
using ModuloCurl = std::unique_ptr<curl_mime, LiberaMime>;

void imposta_modulo(CURL* c, const Modulo& parti, ModuloCurl& modulo) {
  modulo.reset(curl_mime_init(c));
  if (!modulo) throw Errore("Impossibile preparare il modulo della richiesta");
  for (const auto& p : parti) {
    curl_mimepart* mp = curl_mime_addpart(modulo.get());
    if (!mp || curl_mime_name(mp, p.nome.c_str()) != CURLE_OK) {
      throw Errore("Impossibile preparare il modulo della richiesta");
    }
    if (p.percorso.empty()) {
      // A text field, or a file held in memory, which curl copies.
      if (curl_mime_data(mp, p.valore.data(), p.valore.size()) != CURLE_OK ||
          (!p.nome_file.empty() && curl_mime_filename(mp, p.nome_file.c_str()) != CURLE_OK) ||
          (!p.tipo.empty() && curl_mime_type(mp, p.tipo.c_str()) != CURLE_OK)) {
        throw Errore("Impossibile preparare il modulo della richiesta");
      }
      continue;
    }
    // Opened here rather than by name in curl, which would read the name in the system's code page
    // on Windows; curl reads it while sending, block by block, and closes it with the form.
    std::FILE* f = portabile::apri_file(p.percorso, "rb");
    if (!f) throw ErroreFile(testo_file("Impossibile leggere", p.percorso, errno));
    std::error_code ec;
    const auto dimensione = static_cast<curl_off_t>(std::filesystem::file_size(p.percorso, ec));
    if (ec || curl_mime_data_cb(mp, dimensione, leggi_parte, riposiziona_parte, chiudi_parte, f) !=
                  CURLE_OK) {
      std::fclose(f);
      throw ErroreFile(testo_file("Impossibile leggere", p.percorso, ec ? ec.value() : errno));
    }
    if (curl_mime_filename(mp, p.nome_file.c_str()) != CURLE_OK ||
        (!p.tipo.empty() && curl_mime_type(mp, p.tipo.c_str()) != CURLE_OK)) {
      throw ErroreFile(testo_file("Impossibile leggere", p.percorso, errno));
    }
  }
  imposta(c, CURLOPT_MIMEPOST, modulo.get());
}

void imposta_corpo_file(CURL* c, Trasferimento& t, const CorpoFile& file,
                        ListaIntestazioni& intestazioni) {
  t.sorgente.reset(portabile::apri_file(file.percorso, "rb"));
  if (!t.sorgente) throw ErroreFile(testo_file("Impossibile leggere", file.percorso, errno));
  std::error_code ec;
  const auto dimensione = static_cast<curl_off_t>(std::filesystem::file_size(file.percorso, ec));
  if (ec) throw ErroreFile(testo_file("Impossibile leggere", file.percorso, ec.value()));
  if (!file.tipo.empty() && !ha_intestazione(t.richiesta->intestazioni, "Content-Type")) {
    intestazioni.aggiungi_una("Content-Type", file.tipo);
  }
  imposta(c, CURLOPT_POST, 1L);
  imposta(c, CURLOPT_READFUNCTION, leggi_sorgente);
  imposta(c, CURLOPT_READDATA, &t);
  imposta(c, CURLOPT_SEEKFUNCTION, riposiziona_sorgente);
  imposta(c, CURLOPT_SEEKDATA, &t);
  imposta(c, CURLOPT_POSTFIELDSIZE_LARGE, dimensione);
}

// The method and the body; the body's type joins the headers unless the caller gave one.
void imposta_metodo_e_corpo(CURL* c, Trasferimento& t, ListaIntestazioni& intestazioni,
                            ModuloCurl& modulo_curl) {
  const Richiesta& r = *t.richiesta;
  if (r.metodo == Metodo::get) {
    imposta(c, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (r.metodo == Metodo::head) {
    imposta(c, CURLOPT_NOBODY, 1L);
    return;
  }
  if (const auto* testo = std::get_if<CorpoTesto>(&r.corpo)) {
    if (!testo->tipo.empty() && !ha_intestazione(r.intestazioni, "Content-Type")) {
      intestazioni.aggiungi_una("Content-Type", testo->tipo);
    }
    imposta(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(testo->dati.size()));
    imposta(c, CURLOPT_POSTFIELDS, testo->dati.data());
  } else if (const auto* modulo = std::get_if<Modulo>(&r.corpo)) {
    imposta_modulo(c, *modulo, modulo_curl);
  } else if (const auto* file = std::get_if<CorpoFile>(&r.corpo)) {
    imposta_corpo_file(c, t, *file, intestazioni);
  } else {
    imposta(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    imposta(c, CURLOPT_POSTFIELDS, "");
  }
  if (r.metodo == Metodo::put) imposta(c, CURLOPT_CUSTOMREQUEST, "PUT");
}

// A download that did not complete leaves no file behind.
void togli_destinazione(Trasferimento& t) {
  t.destinazione.reset();
  if (t.destinazione_creata) {
    std::error_code ec;
    std::filesystem::remove(t.richiesta->destinazione, ec);
  }
}

// The failure of a transfer that curl ended with `esito`, told by its cause.
[[noreturn]] void fallimento(Trasferimento& t, CURLcode esito, const std::string& luogo) {
  const Richiesta& r = *t.richiesta;
  togli_destinazione(t);
  if (t.eccezione_richiamo) std::rethrow_exception(t.eccezione_richiamo);
  if (t.silenzio) {
    throw ErroreTrasporto(
        ErroreTrasporto::Tipo::tempo_risposta, esito,
        "Read timeout: " + luogo + ": nothing received for " + secondi(r.tempi.risposta_s) + " s");
  }
  if (t.troppo_grande) {
    throw ErroreTroppoGrande("Risposta troppo grande da " + luogo + ": oltre " +
                             mebibyte(r.max_corpo_byte) + " MiB");
  }
  if (t.errore_scrittura) {
    throw ErroreFile(testo_file("Impossibile scrivere", r.destinazione, t.errno_scrittura));
  }
  if (t.errore_lettura || esito == CURLE_READ_ERROR) {
    const std::filesystem::path sorgente = std::holds_alternative<CorpoFile>(r.corpo)
                                               ? std::get<CorpoFile>(r.corpo).percorso
                                               : std::filesystem::path();
    throw ErroreFile(testo_file("Impossibile leggere", sorgente, t.errno_lettura));
  }
  if (esito == CURLE_URL_MALFORMAT || esito == CURLE_UNSUPPORTED_PROTOCOL) {
    throw Errore("Indirizzo non utilizzabile: " + luogo);
  }
  errore_trasporto(t, esito, luogo);
}

// A download that arrived whole: its file exists (empty for an empty body) and is flushed.
void chiudi_destinazione(Trasferimento& t) {
  const std::filesystem::path& destinazione = t.richiesta->destinazione;
  if (!t.destinazione) {
    t.destinazione.reset(portabile::crea_file_esclusivo(destinazione));
    if (!t.destinazione) throw ErroreFile(testo_file("Impossibile scrivere", destinazione, errno));
    t.destinazione_creata = true;
  }
  const bool scritto = std::fflush(t.destinazione.get()) == 0;
  const int numero = errno;
  if (std::fclose(t.destinazione.release()) != 0 || !scritto) {
    togli_destinazione(t);
    throw ErroreFile(testo_file("Impossibile scrivere", destinazione, numero));
  }
}

}  // namespace

void imposta_proxy_sistema(ProxySistema proxy) {
  std::scoped_lock l(blocco_proxy_sistema());
  proxy_sistema() = std::move(proxy);
}

Risposta invia(const Richiesta& r) {
  inizializza_curl();

  const PartiUrl parti = analizza(r.url);
  Risposta risposta;
  risposta.metodo = r.metodo;
  risposta.indirizzo = indirizzo_visibile(r.url);
  const std::string luogo = std::string(nome_metodo(r.metodo)) + " " + risposta.indirizzo;
  if (!parti.valido || (parti.schema != "http" && parti.schema != "https")) {
    throw Errore("Indirizzo non utilizzabile: " + luogo);
  }

  std::unique_ptr<CURL, LiberaCurl> maniglia(curl_easy_init());
  if (!maniglia) throw Errore("Impossibile creare una richiesta curl");
  CURL* c = maniglia.get();
  Trasferimento t;
  t.curl = c;
  t.richiesta = &r;

  const std::string url = url_con_query(r.url, r.query, c);
  imposta_trasferimento(c, t, url, parti);
  const bool via_proxy = imposta_proxy(c, url, parti);
  const auto risoluzioni = risolvi_ipv4_prima(c, r, parti, via_proxy, luogo);
  ListaIntestazioni intestazioni(luogo);
  for (const auto& i : r.intestazioni) intestazioni.aggiungi_una(i.nome, i.valore);
  // No "Expect: 100-continue" round trip before a body.
  intestazioni.togli("Expect");
  ModuloCurl modulo;
  imposta_metodo_e_corpo(c, t, intestazioni, modulo);
  imposta(c, CURLOPT_HTTPHEADER, intestazioni.lista());

  const CURLcode esito = curl_easy_perform(c);
  t.sorgente.reset();
  if (esito != CURLE_OK) fallimento(t, esito, luogo);

  long stato = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &stato);
  risposta.stato = static_cast<int>(stato);
  risposta.intestazioni = std::move(t.intestazioni);
  risposta.corpo = std::move(t.corpo);
  char* ip = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip) risposta.ip_remoto = ip;
  long aperte = 0;
  if (curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &aperte) == CURLE_OK) {
    risposta.connessioni_aperte = static_cast<int>(aperte);
  }
  if (!r.destinazione.empty() && risposta.stato < 400) chiudi_destinazione(t);
  return risposta;
}

bool prepara_connessione(const Richiesta& modello) {
  const PartiUrl parti = analizza(modello.url);
  if (!parti.valido) return false;
  Richiesta r{.metodo = Metodo::head,
              .url = parti.schema + "://" + parti.host + ":" + std::to_string(parti.porta) + "/",
              .tempi = modello.tempi,
              .risolutore = modello.risolutore,
              .traccia = modello.traccia,
              .autorita = modello.autorita};
  try {
    invia(r);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vocara::http
