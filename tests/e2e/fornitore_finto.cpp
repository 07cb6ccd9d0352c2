// A scripted Groq, account service and web site for the desktop end-to-end tests, as a program of
// its own: the real `vocara` reaches it through VOCARA_URL_GROQ, VOCARA_URL_API, VOCARA_URL_SITO
// (and every other VOCARA_URL_* pointed here) on 127.0.0.1.
//
//   fornitore_finto --cartella DIR [--trascrizione TEXT]... [--elaborato TEXT]...
//                   [--email ADDRESS] [--password TEXT] [--token TEXT] [--parola WORD]...
//                   [--ritardo_trascrizione MS]
//
// It listens on a port chosen by the system and writes the number to DIR/porta once it accepts
// connections. As Groq it answers
//   POST /openai/v1/audio/transcriptions  with a verbose_json transcript (text and segments whose
//                                          no_speech_prob is low), {"text"} for response_format
//                                          json or none, the bare text for text, and a 400 for any
//                                          other format, as Groq documents; or it drops the
//                                          connection without a byte while
//                                          DIR/modo_trascrizione holds "chiudi" (read at every
//                                          request, so the test switches it while vocara runs);
//                                          --ritardo_trascrizione makes it take that long, as a
//                                          real provider does;
//   POST /openai/v1/chat/completions      with a chat completion whose content is the next
//                                          --elaborato text, after the milliseconds that
//                                          DIR/ritardo_elaborato holds (read at every request,
//                                          so the test can slow one command down to act during
//                                          it);
//   GET /openai/v1/models                 with its list of models as Groq's API answers it
//                                          (`data[]` with `id`, `active`, `context_window`):
//                                          the two Whisper models, the default language model,
//                                          another chat model and a safety classifier.
// As the account service, which knows one account (--email, --password; its session token is
// --token, its dictionary the --parola words), it answers
//   POST /v1/login, POST /v1/google-token  the token for that account's password or for the code
//                                          the site hands out, 401 otherwise;
//   POST /v1/stt, POST /v1/cleanup         the next --trascrizione / --elaborato text, 401 without
//                                          the account's bearer token;
//   GET, PUT /v1/dizionario                the account's words, kept in memory;
//   POST /v1/assistenza, GET /v1/assistenza/mie   a new ticket's number, the tickets received;
//   GET /v1/config                         with `piattaforma`: the notice in DIR/avviso.json
//                                          (read at every request), none without the file.
// As the web site it answers GET /auth/google by sending the browser to its `redirect` address
// with the query key `codice`, and GET /recupera with a page. Everything else is 404. Repeated
// --trascrizione/--elaborato texts are used in order and the last one keeps answering.
//
// Every request, answered or not, is written to DIR/richieste as NNN.json (method, path, query,
// headers, form fields in order, JSON body) with each uploaded file saved beside it as
// NNN_<field><extension>; the .json appears last and atomically, so a test that sees it finds the
// files complete. SIGTERM or SIGINT stops the server, writes what is left and ends the program.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fakes/server_finto.h"

namespace vocara::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr const char* PERCORSO_TRASCRIZIONE = "/openai/v1/audio/transcriptions";
constexpr const char* PERCORSO_CHAT = "/openai/v1/chat/completions";
constexpr const char* PERCORSO_MODELLI = "/openai/v1/models";
constexpr double NON_VOCE_BASSA = 0.02;  // far below any threshold a client may apply
constexpr const char* CODICE_GOOGLE = "codice-google-e2e";

struct Opzioni {
  fs::path cartella;
  std::vector<std::string> trascrizioni{"questa è una prova di dettatura"};
  std::vector<std::string> elaborati{"Questa è una prova di dettatura."};
  std::string email = "anna.rossi@example.it";
  std::string password = "password-e2e";
  std::string token = "token-e2e";
  std::vector<std::string> parole;
  std::chrono::milliseconds ritardo_trascrizione{0};
};

[[noreturn]] void uso(const std::string& problema) {
  std::cerr
      << "fornitore_finto: " << problema << "\n"
      << "usage: fornitore_finto --cartella DIR [--trascrizione TEXT]... [--elaborato TEXT]...\n"
         "                       [--email ADDRESS] [--password TEXT] [--token TEXT] [--parola "
         "WORD]...\n"
         "                       [--ritardo_trascrizione MS]\n";
  std::exit(2);
}

Opzioni leggi_opzioni(int argc, char** argv) {
  Opzioni o;
  bool trascrizione_data = false, elaborato_dato = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) uso("missing value after " + a);
    const std::string valore = argv[++i];
    if (a == "--cartella") {
      o.cartella = valore;
    } else if (a == "--trascrizione") {
      if (!trascrizione_data) o.trascrizioni.clear();
      trascrizione_data = true;
      o.trascrizioni.push_back(valore);
    } else if (a == "--elaborato") {
      if (!elaborato_dato) o.elaborati.clear();
      elaborato_dato = true;
      o.elaborati.push_back(valore);
    } else if (a == "--email") {
      o.email = valore;
    } else if (a == "--password") {
      o.password = valore;
    } else if (a == "--token") {
      o.token = valore;
    } else if (a == "--parola") {
      o.parole.push_back(valore);
    } else if (a == "--ritardo_trascrizione") {
      o.ritardo_trascrizione = std::chrono::milliseconds(std::stoi(valore));
    } else {
      uso("unknown option " + a);
    }
  }
  if (o.cartella.empty()) uso("--cartella is required");
  return o;
}

// Written beside the destination and renamed over it: a reader sees the old file or the whole new
// one, never a part.
void scrivi_atomico(const fs::path& destinazione, const std::string& contenuto) {
  const fs::path provvisorio = destinazione.string() + ".tmp";
  {
    std::ofstream f(provvisorio, std::ios::binary | std::ios::trunc);
    f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
    f.flush();
    if (!f) throw std::runtime_error("cannot write " + provvisorio.string());
  }
  fs::rename(provvisorio, destinazione);
}

std::string leggi_testo(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// The i-th scripted text; past the end, the last one.
const std::string& testo_di_turno(const std::vector<std::string>& testi, std::size_t i) {
  return testi[std::min(i, testi.size() - 1)];
}

std::string valore_campo(const RichiestaRicevuta& r, std::string_view nome) {
  for (const auto& p : r.parti) {
    if (p.nome == nome && p.nome_file.empty()) return p.contenuto;
  }
  return {};
}

// Seconds of audio in a canonical 16-bit mono WAV; only used to make the answer look real.
double durata_approssimata(const RichiestaRicevuta& r) {
  for (const auto& p : r.parti) {
    if (p.nome == "file" && p.contenuto.size() > 44) {
      return static_cast<double>(p.contenuto.size() - 44) / (2.0 * 16000.0);
    }
  }
  return 0.0;
}

RispostaFinta trascrizione(const RichiestaRicevuta& r, const std::string& testo) {
  const std::string formato = valore_campo(r, "response_format");
  // Groq documents json (the default), text and verbose_json; vtt and srt are refused.
  if (formato != "" && formato != "json" && formato != "text" && formato != "verbose_json") {
    return RispostaFinta::json(
        400, {{"error",
               {{"message", "response_format must be one of json, text, verbose_json"},
                {"type", "invalid_request_error"}}}});
  }
  if (formato == "text") return RispostaFinta::testo(200, testo + "\n");
  if (formato == "json" || formato.empty()) return RispostaFinta::json(200, {{"text", testo}});
  const double durata = durata_approssimata(r);
  Json segmento = {{"id", 0},
                   {"seek", 0},
                   {"start", 0.0},
                   {"end", durata},
                   {"text", " " + testo},
                   {"tokens", Json::array()},
                   {"temperature", 0.0},
                   {"avg_logprob", -0.2},
                   {"compression_ratio", 1.1},
                   {"no_speech_prob", NON_VOCE_BASSA}};
  return RispostaFinta::json(200, {{"task", "transcribe"},
                                   {"language", "italian"},
                                   {"duration", durata},
                                   {"text", " " + testo},
                                   {"segments", Json::array({segmento})},
                                   {"x_groq", {{"id", "req_fornitore_finto"}}}});
}

RispostaFinta completamento(const RichiestaRicevuta& r, const std::string& testo,
                            std::size_t numero) {
  std::string modello;
  try {
    modello = r.json().value("model", "");
  } catch (const std::exception&) {
    return RispostaFinta::json(400, {{"error", {{"message", "the body is not JSON"}}}});
  }
  return RispostaFinta::json(
      200, {{"id", "chatcmpl-finto-" + std::to_string(numero)},
            {"object", "chat.completion"},
            {"created", 0},
            {"model", modello},
            {"choices", Json::array({{{"index", 0},
                                      {"message", {{"role", "assistant"}, {"content", testo}}},
                                      {"logprobs", nullptr},
                                      {"finish_reason", "stop"}}})},
            {"usage", {{"prompt_tokens", 0}, {"completion_tokens", 0}, {"total_tokens", 0}}}});
}

// The account service and the web site: one account, its dictionary and its tickets in memory.
class Servizio {
 public:
  Servizio(const Opzioni& o, std::atomic<std::size_t>& trascrizioni,
           std::atomic<std::size_t>& elaborati)
      : o_(o), trascrizioni_(trascrizioni), elaborati_(elaborati), parole_(o.parole) {}

  void prepara(ServerFinto& server) {
    server.prepara("POST", "/v1/login", [this](const RichiestaRicevuta& r) {
      const Json corpo = corpo_json(r);
      if (corpo.value("email", "") == o_.email && corpo.value("password", "") == o_.password)
        return RispostaFinta::json(200, {{"token", o_.token}});
      return RispostaFinta::json(401, {{"detail", "credenziali non valide"}});
    });
    server.prepara("POST", "/v1/google-token", [this](const RichiestaRicevuta& r) {
      if (corpo_json(r).value("codice", "") == CODICE_GOOGLE)
        return RispostaFinta::json(200, {{"token", o_.token}, {"email", o_.email}});
      return RispostaFinta::json(401, {{"detail", "codice non valido"}});
    });
    server.prepara("GET", "/auth/google", [](const RichiestaRicevuta& r) {
      std::string ritorno;
      for (const auto& [k, v] : r.query) {
        if (k == "redirect") ritorno = v;
      }
      if (ritorno.empty()) return RispostaFinta::testo(400, "redirect mancante");
      return RispostaFinta::testo(302, "", "text/html")
          .con_intestazione("Location", ritorno + "?codice=" + CODICE_GOOGLE);
    });
    server.prepara("GET", "/recupera",
                   RispostaFinta::testo(200, "<html><body>Recupera</body></html>", "text/html"));
    server.prepara("POST", "/v1/stt", [this](const RichiestaRicevuta& r) {
      if (!autorizzata(r)) return non_autorizzata();
      return RispostaFinta::json(200,
                                 {{"testo", testo_di_turno(o_.trascrizioni, trascrizioni_++)}});
    });
    server.prepara("POST", "/v1/cleanup", [this](const RichiestaRicevuta& r) {
      if (!autorizzata(r)) return non_autorizzata();
      return RispostaFinta::json(
          200, {{"testo", testo_di_turno(o_.elaborati, elaborati_++)}, {"scartato", false}});
    });
    server.prepara("GET", "/v1/dizionario", [this](const RichiestaRicevuta& r) {
      if (!autorizzata(r)) return non_autorizzata();
      std::scoped_lock l(blocco_);
      return RispostaFinta::json(200, {{"parole", parole_}, {"aggiornato_il", ""}});
    });
    server.prepara("PUT", "/v1/dizionario", [this](const RichiestaRicevuta& r) {
      if (!autorizzata(r)) return non_autorizzata();
      const Json corpo = corpo_json(r);
      std::scoped_lock l(blocco_);
      parole_.clear();
      for (const Json& p : corpo.value("parole", Json::array())) {
        if (p.is_string()) parole_.push_back(p.get<std::string>());
      }
      return RispostaFinta::json(200, {{"ok", true}});
    });
    server.prepara("POST", "/v1/assistenza", [this](const RichiestaRicevuta& r) {
      const Json corpo = corpo_json(r);
      std::scoped_lock l(blocco_);
      const std::size_t numero = ticket_.size() + 1;
      ticket_.push_back({{"numero", numero},
                         {"oggetto", corpo.value("oggetto", "")},
                         {"stato", "aperto"},
                         {"messaggi",
                          {{{"da", "utente"},
                            {"quando", "2025-05-03T10:42:00Z"},
                            {"testo", corpo.value("messaggio", "")}}}}});
      return RispostaFinta::json(200, {{"ok", true}, {"numero", numero}, {"url", ""}});
    });
    server.prepara("GET", "/v1/assistenza/mie", [this](const RichiestaRicevuta& r) {
      if (!autorizzata(r)) return non_autorizzata();
      std::scoped_lock l(blocco_);
      return RispostaFinta::json(200, {{"ok", true}, {"ticket", ticket_}});
    });
    const fs::path file_avviso = o_.cartella / "avviso.json";
    server.prepara("GET", "/v1/config", [file_avviso](const RichiestaRicevuta& r) {
      bool avviso = false;
      for (const auto& [k, v] : r.query) avviso = avviso || k == "piattaforma";
      // Asked with the language alone, the address gives the modes catalogue: not served here,
      // so the program keeps its built-in lists.
      if (!avviso) return RispostaFinta::json(404, {{"detail", "catalogo non previsto"}});
      const Json letto = Json::parse(leggi_testo(file_avviso), nullptr, false);
      return RispostaFinta::json(200, {{"avviso", letto.is_discarded() ? Json() : letto}});
    });
  }

 private:
  static Json corpo_json(const RichiestaRicevuta& r) {
    const Json j = Json::parse(r.corpo, nullptr, false);
    return j.is_object() ? j : Json::object();
  }
  bool autorizzata(const RichiestaRicevuta& r) const {
    return r.intestazione("Authorization") == "Bearer " + o_.token;
  }
  static RispostaFinta non_autorizzata() {
    return RispostaFinta::json(401, {{"detail", "login scaduto"}});
  }

  const Opzioni& o_;
  std::atomic<std::size_t>& trascrizioni_;
  std::atomic<std::size_t>& elaborati_;
  std::mutex blocco_;
  std::vector<std::string> parole_;
  std::vector<Json> ticket_;
};

// Groq's list of models in the shape its API documents.
Json elenco_modelli() {
  Json dati = Json::array();
  const std::pair<const char*, int> modelli[] = {{"whisper-large-v3-turbo", 448},
                                                 {"whisper-large-v3", 448},
                                                 {"llama-3.3-70b-versatile", 131072},
                                                 {"openai/gpt-oss-120b", 131072},
                                                 {"meta-llama/llama-prompt-guard-2-22m", 512}};
  for (const auto& [id, contesto] : modelli) {
    dati.push_back({{"id", id},
                    {"object", "model"},
                    {"created", 1733447754},
                    {"owned_by", "Groq"},
                    {"active", true},
                    {"context_window", contesto},
                    {"public_apps", nullptr}});
  }
  return {{"object", "list"}, {"data", dati}};
}

// Writes one request and its uploaded files; the .json last.
void scrivi_richiesta(const fs::path& cartella, std::size_t numero, const RichiestaRicevuta& r) {
  char prefisso[24];
  std::snprintf(prefisso, sizeof prefisso, "%03zu", numero);
  Json record = {{"numero", numero}, {"metodo", r.metodo}, {"percorso", r.percorso}};
  Json query = Json::array();
  for (const auto& [k, v] : r.query) query.push_back({k, v});
  record["query"] = query;
  Json intestazioni = Json::array();
  for (const auto& [k, v] : r.intestazioni) intestazioni.push_back({k, v});
  record["intestazioni"] = intestazioni;
  Json campi = Json::array();
  for (const auto& p : r.parti) {
    Json campo = {{"nome", p.nome}};
    if (p.nome_file.empty()) {
      campo["valore"] = p.contenuto;
    } else {
      const std::string salvato =
          std::string(prefisso) + "_" + p.nome + fs::path(p.nome_file).extension().string();
      scrivi_atomico(cartella / salvato, p.contenuto);
      campo["nome_file"] = p.nome_file;
      campo["tipo"] = p.tipo;
      campo["byte"] = p.contenuto.size();
      campo["salvato"] = salvato;
    }
    campi.push_back(campo);
  }
  record["campi"] = campi;
  if (!r.corpo.empty()) {
    try {
      record["corpo"] = r.json();
    } catch (const std::exception&) {
      record["corpo"] = r.corpo;  // not JSON: kept as text (JSON strings carry any bytes as UTF-8)
    }
  }
  scrivi_atomico(cartella / (std::string(prefisso) + ".json"),
                 record.dump(1, ' ', false, Json::error_handler_t::replace));
}

int esegui(const Opzioni& o) {
  const fs::path richieste = o.cartella / "richieste";
  fs::create_directories(richieste);
  const fs::path file_modo = o.cartella / "modo_trascrizione";

  ServerFinto server;
  std::atomic<std::size_t> trascrizioni{0}, elaborati{0};
  server.prepara("POST", PERCORSO_TRASCRIZIONE, [&](const RichiestaRicevuta& r) {
    if (leggi_testo(file_modo) == "chiudi") return RispostaFinta::chiudi();
    return trascrizione(r, testo_di_turno(o.trascrizioni, trascrizioni++))
        .con_ritardo(o.ritardo_trascrizione);
  });
  const fs::path file_ritardo = o.cartella / "ritardo_elaborato";
  server.prepara("POST", PERCORSO_CHAT, [&](const RichiestaRicevuta& r) {
    const std::size_t n = elaborati++;
    const std::string ritardo = leggi_testo(file_ritardo);
    return completamento(r, testo_di_turno(o.elaborati, n), n + 1)
        .con_ritardo(std::chrono::milliseconds(ritardo.empty() ? 0 : std::stoi(ritardo)));
  });
  server.prepara("GET", PERCORSO_MODELLI, RispostaFinta::json(200, elenco_modelli()));
  Servizio servizio(o, trascrizioni, elaborati);
  servizio.prepara(server);

  // Requests reach the disk in arrival order, from this one thread.
  std::atomic<bool> fine{false};
  std::thread scrittore([&] {
    std::size_t scritte = 0;
    while (true) {
      const bool ultima_passata = fine.load();
      if (server.attendi_richieste(scritte + 1, 100ms) || ultima_passata) {
        const auto tutte = server.richieste();
        for (; scritte < tutte.size(); ++scritte) {
          try {
            scrivi_richiesta(richieste, scritte + 1, tutte[scritte]);
          } catch (const std::exception& e) {
            std::cerr << "fornitore_finto: request " << scritte + 1 << " not written: " << e.what()
                      << "\n";
          }
        }
      }
      if (ultima_passata) break;
    }
  });

  scrivi_atomico(o.cartella / "porta", std::to_string(server.porta()) + "\n");
  std::cout << "fornitore_finto: listening on " << server.url() << std::endl;

  sigset_t segnali;
  sigemptyset(&segnali);
  sigaddset(&segnali, SIGTERM);
  sigaddset(&segnali, SIGINT);
  int ricevuto = 0;
  sigwait(&segnali, &ricevuto);

  server.ferma();
  fine = true;
  scrittore.join();
  std::cout << "fornitore_finto: stopped after " << server.numero_richieste() << " requests"
            << std::endl;
  return 0;
}

}  // namespace
}  // namespace vocara::test

int main(int argc, char** argv) {
  // Blocked before any thread exists, so every thread inherits the mask and only sigwait takes
  // them.
  sigset_t segnali;
  sigemptyset(&segnali);
  sigaddset(&segnali, SIGTERM);
  sigaddset(&segnali, SIGINT);
  pthread_sigmask(SIG_BLOCK, &segnali, nullptr);
  try {
    return vocara::test::esegui(vocara::test::leggi_opzioni(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "fornitore_finto: " << e.what() << "\n";
    return 1;
  }
}
