// A scripted Groq for the desktop end-to-end test, as a program of its own: the real `vocara`
// reaches it through VOCARA_URL_GROQ (and every other VOCARA_URL_* pointed here) on 127.0.0.1.
//
//   fornitore_finto --cartella DIR [--trascrizione TEXT]... [--elaborato TEXT]...
//
// It listens on a port chosen by the system and writes the number to DIR/porta once it accepts
// connections. It answers
//   POST /openai/v1/audio/transcriptions  with a verbose_json transcript (text and segments whose
//                                          no_speech_prob is low), or {"text"} for response_format
//                                          json; or it drops the connection without a byte while
//                                          DIR/modo_trascrizione holds "chiudi" (read at every
//                                          request, so the test switches it while vocara runs);
//   POST /openai/v1/chat/completions      with a chat completion whose content is the next
//                                          --elaborato text;
// and 404 everywhere else. Repeated --trascrizione/--elaborato texts are used in order and the
// last one keeps answering.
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
constexpr double NON_VOCE_BASSA = 0.02;  // far below any threshold a client may apply

struct Opzioni {
  fs::path cartella;
  std::vector<std::string> trascrizioni{"questa è una prova di dettatura"};
  std::vector<std::string> elaborati{"Questa è una prova di dettatura."};
};

[[noreturn]] void uso(const std::string& problema) {
  std::cerr
      << "fornitore_finto: " << problema << "\n"
      << "usage: fornitore_finto --cartella DIR [--trascrizione TEXT]... [--elaborato TEXT]...\n";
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
  if (valore_campo(r, "response_format") == "json")
    return RispostaFinta::json(200, {{"text", testo}});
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
    return trascrizione(r, testo_di_turno(o.trascrizioni, trascrizioni++));
  });
  server.prepara("POST", PERCORSO_CHAT, [&](const RichiestaRicevuta& r) {
    const std::size_t n = elaborati++;
    return completamento(r, testo_di_turno(o.elaborati, n), n + 1);
  });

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
