#include "fakes/server_finto.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <stdexcept>

#include <httplib.h>

namespace vocara::test {

namespace {

bool uguali_senza_maiuscole(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

int valore_esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decodifica(std::string_view s) {
  std::string uscita;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      uscita += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && valore_esadecimale(s[i + 1]) >= 0 &&
               valore_esadecimale(s[i + 2]) >= 0) {
      uscita += static_cast<char>(valore_esadecimale(s[i + 1]) * 16 + valore_esadecimale(s[i + 2]));
      i += 2;
    } else {
      uscita += s[i];
    }
  }
  return uscita;
}

// httplib keeps the parameters in a sorted map; the order they were sent in is in the target.
Coppie query_in_ordine(std::string_view grezza) {
  Coppie coppie;
  while (!grezza.empty()) {
    const auto fine = grezza.find('&');
    const std::string_view voce = grezza.substr(0, fine);
    if (!voce.empty()) {
      const auto uguale = voce.find('=');
      if (uguale == std::string_view::npos) {
        coppie.emplace_back(decodifica(voce), "");
      } else {
        coppie.emplace_back(decodifica(voce.substr(0, uguale)),
                            decodifica(voce.substr(uguale + 1)));
      }
    }
    if (fine == std::string_view::npos) break;
    grezza.remove_prefix(fine + 1);
  }
  return coppie;
}

RichiestaRicevuta base(const httplib::Request& req) {
  RichiestaRicevuta r;
  r.metodo = req.method;
  const auto domanda = req.target.find('?');
  r.percorso = req.target.substr(0, domanda);
  if (domanda != std::string::npos) {
    r.query_grezza = req.target.substr(domanda + 1);
    r.query = query_in_ordine(r.query_grezza);
  }
  for (const auto& [nome, valore] : req.headers) {
    // httplib adds these about the peer itself; they did not come from the client.
    if (nome == "REMOTE_ADDR" || nome == "REMOTE_PORT" || nome == "LOCAL_ADDR" ||
        nome == "LOCAL_PORT") {
      continue;
    }
    r.intestazioni.emplace_back(nome, valore);
  }
  return r;
}

// Closes the server side of the connection that carried this request, before any answer byte:
// the client then sees the connection dropped. httplib offers no way to do it, so the socket is
// found by its two ports.
void chiudi_connessione(int porta_locale, int porta_remota) {
  for (int fd = 3; fd < 65536; ++fd) {
    sockaddr_in locale{}, remoto{};
    socklen_t l1 = sizeof locale, l2 = sizeof remoto;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&locale), &l1) != 0) continue;
    if (locale.sin_family != AF_INET || ntohs(locale.sin_port) != porta_locale) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&remoto), &l2) != 0) continue;
    if (ntohs(remoto.sin_port) != porta_remota) continue;
    ::shutdown(fd, SHUT_RDWR);
    return;
  }
}

}  // namespace

std::string RichiestaRicevuta::intestazione(std::string_view nome) const {
  for (const auto& [n, v] : intestazioni) {
    if (uguali_senza_maiuscole(n, nome)) return v;
  }
  return {};
}

bool RichiestaRicevuta::ha_intestazione(std::string_view nome) const {
  return std::any_of(intestazioni.begin(), intestazioni.end(),
                     [&](const auto& i) { return uguali_senza_maiuscole(i.first, nome); });
}

nlohmann::ordered_json RichiestaRicevuta::json() const {
  return nlohmann::ordered_json::parse(corpo);
}

RispostaFinta RispostaFinta::json(int stato, const nlohmann::ordered_json& corpo) {
  RispostaFinta r;
  r.stato = stato;
  r.corpo = corpo.dump();
  return r;
}

RispostaFinta RispostaFinta::testo(int stato, std::string corpo, std::string tipo) {
  RispostaFinta r;
  r.stato = stato;
  r.corpo = std::move(corpo);
  r.tipo = std::move(tipo);
  return r;
}

RispostaFinta RispostaFinta::silenzio() {
  RispostaFinta r;
  r.modo = Modo::silenzio;
  return r;
}

RispostaFinta RispostaFinta::chiudi() {
  RispostaFinta r;
  r.modo = Modo::chiudi;
  return r;
}

RispostaFinta RispostaFinta::tronca(std::string inizio, std::size_t lunghezza_dichiarata,
                                    std::string tipo) {
  RispostaFinta r;
  r.modo = Modo::tronca;
  r.corpo = std::move(inizio);
  r.lunghezza_dichiarata = lunghezza_dichiarata;
  r.tipo = std::move(tipo);
  return r;
}

RispostaFinta RispostaFinta::goccia(std::string corpo, std::size_t pezzi,
                                    std::chrono::milliseconds intervallo, std::string tipo) {
  RispostaFinta r;
  r.modo = Modo::goccia;
  r.corpo = std::move(corpo);
  r.pezzi = std::max<std::size_t>(1, pezzi);
  r.intervallo = intervallo;
  r.tipo = std::move(tipo);
  return r;
}

ServerFinto::ServerFinto() : server_(std::make_unique<httplib::Server>()) {
  // Writing to a connection the client already closed must not end the test program.
  static const auto ignora_sigpipe = std::signal(SIGPIPE, SIG_IGN);
  (void)ignora_sigpipe;
  // The server is on 127.0.0.1: a proxy inherited from the environment would carry the requests
  // elsewhere. A test that wants a proxy sets the variable after creating its servers.
  for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    ::unsetenv(v);
  }

  auto rispondi = [this](const httplib::Request& req, httplib::Response& res,
                         RichiestaRicevuta ricevuta) {
    // A HEAD of the root is the program opening a connection ahead of its request: answered, not
    // recorded, so that the requests a test counts are the calls it made.
    if (req.method == "HEAD") {
      {
        std::lock_guard l(blocco_);
        ++preparazioni_;
      }
      cambiato_.notify_all();
      res.status = 200;
      return;
    }
    registra(ricevuta);
    const RispostaFinta r = scegli(ricevuta);
    if (r.ritardo.count() > 0 && !attendi(r.ritardo)) return;
    switch (r.modo) {
      case RispostaFinta::Modo::silenzio:
        attendi(std::chrono::hours(24));
        chiudi_connessione(porta_, req.remote_port);
        return;
      case RispostaFinta::Modo::chiudi: chiudi_connessione(porta_, req.remote_port); return;
      case RispostaFinta::Modo::rispondi:
        res.status = r.stato;
        for (const auto& [n, v] : r.intestazioni) res.set_header(n.c_str(), v);
        res.set_content(r.corpo, r.tipo.c_str());
        return;
      case RispostaFinta::Modo::tronca: {
        res.status = r.stato;
        for (const auto& [n, v] : r.intestazioni) res.set_header(n.c_str(), v);
        auto inizio = std::make_shared<std::string>(r.corpo);
        res.set_content_provider(
            r.lunghezza_dichiarata, r.tipo.c_str(),
            [inizio](std::size_t offset, std::size_t, httplib::DataSink& sink) {
              if (offset == 0 && !inizio->empty())
                return sink.write(inizio->data(), inizio->size());
              return false;  // httplib closes the connection short of the announced length
            });
        return;
      }
      case RispostaFinta::Modo::goccia: {
        res.status = r.stato;
        for (const auto& [n, v] : r.intestazioni) res.set_header(n.c_str(), v);
        auto pezzi = std::make_shared<std::vector<std::string>>();
        const std::size_t passo = (r.corpo.size() + r.pezzi - 1) / r.pezzi;
        for (std::size_t i = 0; i < r.corpo.size(); i += std::max<std::size_t>(passo, 1)) {
          pezzi->push_back(r.corpo.substr(i, passo));
        }
        auto prossimo = std::make_shared<std::size_t>(0);
        const auto intervallo = r.intervallo;
        res.set_chunked_content_provider(r.tipo.c_str(), [this, pezzi, prossimo, intervallo](
                                                             std::size_t, httplib::DataSink& sink) {
          if (*prossimo >= pezzi->size()) {
            sink.done();
            return true;
          }
          if (!attendi(intervallo)) return false;
          const std::string& p = (*pezzi)[(*prossimo)++];
          return sink.write(p.data(), p.size());
        });
        return;
      }
    }
  };

  auto senza_corpo = [rispondi](const httplib::Request& req, httplib::Response& res) {
    rispondi(req, res, base(req));
  };
  auto con_corpo = [rispondi](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& lettore) {
    RichiestaRicevuta r = base(req);
    if (req.is_multipart_form_data()) {
      lettore(
          [&](const httplib::MultipartFormData& parte) {
            r.parti.push_back({parte.name, parte.filename, parte.content_type, {}});
            return true;
          },
          [&](const char* dati, std::size_t n) {
            if (!r.parti.empty()) r.parti.back().contenuto.append(dati, n);
            return true;
          });
    } else {
      lettore([&](const char* dati, std::size_t n) {
        r.corpo.append(dati, n);
        return true;
      });
    }
    rispondi(req, res, std::move(r));
  };

  server_->Get(".*", senza_corpo);
  server_->Delete(".*", senza_corpo);
  server_->Post(".*", con_corpo);
  server_->Put(".*", con_corpo);
  server_->Patch(".*", con_corpo);
  // One request per connection: every call of the program opens its own.
  server_->set_keep_alive_max_count(1);
  server_->set_read_timeout(std::chrono::seconds(30));

  porta_ = server_->bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("the fake server could not bind 127.0.0.1");
  ascolto_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 500 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!server_->is_running()) {
    ferma();
    throw std::runtime_error("the fake server did not start");
  }
}

ServerFinto::~ServerFinto() {
  ferma();
}

void ServerFinto::ferma() {
  {
    std::lock_guard l(blocco_);
    fermato_ = true;
  }
  cambiato_.notify_all();
  server_->stop();
  if (ascolto_.joinable()) ascolto_.join();
}

std::string ServerFinto::url() const {
  return "http://127.0.0.1:" + std::to_string(porta_);
}

void ServerFinto::prepara(std::string metodo, std::string percorso, RispostaFinta risposta) {
  std::lock_guard l(blocco_);
  percorsi_[metodo + " " + percorso].risposte.push_back(std::move(risposta));
}

void ServerFinto::prepara(std::string metodo, std::string percorso, Gestore gestore) {
  std::lock_guard l(blocco_);
  percorsi_[metodo + " " + percorso].gestore = std::move(gestore);
}

RispostaFinta ServerFinto::scegli(const RichiestaRicevuta& r) {
  Gestore gestore;
  {
    std::lock_guard l(blocco_);
    const auto trovato = percorsi_.find(r.metodo + " " + r.percorso);
    if (trovato == percorsi_.end()) {
      return RispostaFinta::json(404, {{"detail", "percorso non previsto"}});
    }
    Percorso& p = trovato->second;
    if (!p.gestore) {
      if (p.risposte.empty())
        return RispostaFinta::json(404, {{"detail", "percorso non previsto"}});
      RispostaFinta scelta = p.risposte.front();
      if (p.risposte.size() > 1) p.risposte.erase(p.risposte.begin());
      return scelta;
    }
    gestore = p.gestore;
  }
  return gestore(r);
}

void ServerFinto::registra(const RichiestaRicevuta& r) {
  {
    std::lock_guard l(blocco_);
    ricevute_.push_back(r);
  }
  cambiato_.notify_all();
}

void ServerFinto::dimentica_richieste() {
  std::lock_guard l(blocco_);
  ricevute_.clear();
}

bool ServerFinto::attendi(std::chrono::milliseconds durata) {
  std::unique_lock l(blocco_);
  return !cambiato_.wait_for(l, durata, [this] { return fermato_; });
}

std::vector<RichiestaRicevuta> ServerFinto::richieste() const {
  std::lock_guard l(blocco_);
  return ricevute_;
}

std::size_t ServerFinto::numero_richieste() const {
  std::lock_guard l(blocco_);
  return ricevute_.size();
}

std::size_t ServerFinto::connessioni_preparate() const {
  std::lock_guard l(blocco_);
  return preparazioni_;
}

bool ServerFinto::attendi_preparazioni(std::size_t n, std::chrono::milliseconds limite) const {
  std::unique_lock l(blocco_);
  return cambiato_.wait_for(l, limite, [&] { return preparazioni_ >= n; });
}

bool ServerFinto::attendi_richieste(std::size_t n, std::chrono::milliseconds limite) const {
  std::unique_lock l(blocco_);
  return cambiato_.wait_for(l, limite, [&] { return ricevute_.size() >= n; });
}

// ---- ports that do not answer -------------------------------------------------------------------

namespace {

int presa_locale(int* porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    throw std::runtime_error("bind() failed");
  }
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  *porta = ntohs(a.sin_port);
  return fd;
}

}  // namespace

int porta_chiusa() {
  int porta = 0;
  ::close(presa_locale(&porta));
  return porta;
}

PortaMuta::PortaMuta() {
  ascolto_ = presa_locale(&porta_);
  if (::listen(ascolto_, 0) != 0) throw std::runtime_error("listen() failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(porta_));
  // Never accepted, this one fills the queue (a backlog of 0 holds one connection); the system
  // drops every connection request after it without an answer.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    if (fd >= 0) ::close(fd);
    ::close(ascolto_);
    throw std::runtime_error("could not fill the listening queue");
  }
  riempitivi_.push_back(fd);
}

PortaMuta::~PortaMuta() {
  for (int fd : riempitivi_) ::close(fd);
  if (ascolto_ >= 0) ::close(ascolto_);
}

std::string PortaMuta::url() const {
  return "http://127.0.0.1:" + std::to_string(porta_);
}

}  // namespace vocara::test
