// A long run of dictations through the real controller against providers that fail at random,
// from a fixed seed: answers late past the time-out, connections dropped before or in the middle
// of the answer, refused keys, rate limits, servers down, answers that are not JSON or lack the
// text, answers far too large, answers dripping in slowly; on the own-key route and on the account
// service's. Whatever happens, no take is pasted twice, a take that a passing failure hit stays
// kept until a retry sends it, every other one ends pasted or dropped for good, and open files do
// not grow with the number of dictations, nor does resident memory after the warm-up. Every
// key and the token are a marker that no file the program wrote and no line or message it gave may
// contain.
//
// VOCARA_SOAK_DETTATURE sets how many dictations (scripts/soak.sh runs a thousand) and
// VOCARA_SOAK_SEME the seed; the run's figures are printed at the end.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <set>

#include "dettatura/banco_dettatura.h"
#include "platform/sistema.h"

namespace vocara::dettatura::test {
namespace {

namespace fs = std::filesystem;
using vocara::test::RichiestaRicevuta;

constexpr const char* MARCATORE = "MARCATORE-SEGRETO-7f3a";
// What the process may grow by after the warm-up: a reading moves by a few hundred KiB with what
// the allocator keeps; the sanitizers hold freed memory back, so there it is only printed.
constexpr std::size_t CRESCITA_MASSIMA = 5u << 20;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool MEMORIA_MISURABILE = false;
#else
constexpr bool MEMORIA_MISURABILE = true;
#endif
// A silence longer than this ends a call: short, so that a late answer costs the run little.
constexpr http::Tempi TEMPI{2.0, 0.5};
constexpr auto RITARDO_OLTRE = std::chrono::milliseconds(1200);
// Answers beyond any dictation: a body past the size limit, and one within it whose text is
// longer than any dictation. Built once, before the run measures its memory.
struct Enormi {
  std::string testo_grande = std::string(3u << 19, 'a');  // 1.5 MiB
  std::string testo_lungo = std::string(150'000, 'a');
  // The answer of the route whose good body is `buona`, carrying `testo`.
  static std::string corpo(const std::string& buona, const std::string& testo) {
    Json j = Json::parse(buona);
    if (j.contains("choices")) {
      j["choices"][0]["message"]["content"] = testo;
    } else {
      j[j.contains("text") ? "text" : "testo"] = testo;
    }
    return j.dump();
  }
  std::map<std::string, std::string> pronti;  // by good body's first key, then size
  const std::string& per(const std::string& buona, bool grande) {
    const std::string chiave = Json::parse(buona).begin().key() + (grande ? "+" : "-");
    auto trovato = pronti.find(chiave);
    if (trovato == pronti.end())
      trovato = pronti.emplace(chiave, corpo(buona, grande ? testo_grande : testo_lungo)).first;
    return trovato->second;
  }
};
Enormi& enormi() {
  static Enormi e;
  return e;
}

// What a dictation's transcription becomes when it meets the failure.
enum class Fine { incollato, tenuto, perso };

struct Guasto {
  const char* nome;
  int peso;
  Fine fine;
  // The answer, from the good body and what the request carried as its key (echoed back by the
  // refusals, as some providers do).
  std::function<RispostaFinta(const std::string& buona, const std::string& eco)> risposta;
};

const std::vector<Guasto>& guasti() {
  using R = RispostaFinta;
  static const std::vector<Guasto> tabella{
      {"ok", 40, Fine::incollato,
       [](const std::string& b, auto&) { return R::testo(200, b, "application/json"); }},
      {"goccia lenta", 5, Fine::incollato,
       [](const std::string& b, auto&) {
         return R::goccia(b, 4, std::chrono::milliseconds(40), "application/json");
       }},
      {"tempo scaduto", 5, Fine::tenuto,
       [](const std::string& b, auto&) {
         return R::testo(200, b, "application/json").con_ritardo(RITARDO_OLTRE);
       }},
      {"chiusa prima", 5, Fine::tenuto, [](auto&, auto&) { return R::chiudi(); }},
      {"chiusa a meta'", 5, Fine::tenuto,
       [](const std::string& b, auto&) {
         return R::tronca(b.substr(0, b.size() / 2), b.size() + 100, "application/json");
       }},
      {"401", 4, Fine::perso,
       [](auto&, const std::string& eco) {
         return R::json(401, {{"error", {{"message", "Incorrect API key provided: " + eco}}}});
       }},
      {"429", 4, Fine::tenuto,
       [](auto&, const std::string& eco) {
         return R::json(429, {{"detail", "Rate limit reached for " + eco}});
       }},
      {"500", 4, Fine::tenuto,
       [](auto&, const std::string& eco) { return R::testo(500, "Internal error " + eco); }},
      {"503", 4, Fine::tenuto,
       [](auto&, auto&) { return R::testo(503, "<html>Service Unavailable</html>", "text/html"); }},
      {"non JSON", 4, Fine::perso,
       [](auto&, const std::string& eco) {
         return R::testo(200, "<html>" + eco + "</html>", "application/json");
       }},
      {"JSON vuoto", 4, Fine::perso,
       [](auto&, auto&) { return R::testo(200, "{}", "application/json"); }},
      {"corpo vuoto", 2, Fine::perso,
       [](auto&, auto&) { return R::testo(200, "", "application/json"); }},
      {"enorme", 3, Fine::perso,
       [](const std::string& b, auto&) {
         return R::testo(200, enormi().per(b, true), "application/json");
       }},
      {"testo lunghissimo", 3, Fine::perso,
       [](const std::string& b, auto&) {
         return R::testo(200, enormi().per(b, false), "application/json");
       }},
  };
  return tabella;
}

std::size_t da_ambiente(const char* nome, std::size_t predefinito) {
  const char* v = std::getenv(nome);
  return v && *v ? static_cast<std::size_t>(std::strtoull(v, nullptr, 10)) : predefinito;
}

// Resident memory once the allocator has handed back what is free: what stays is held.
std::size_t rss_byte() {
  ::malloc_trim(0);
  std::ifstream f("/proc/self/statm");
  std::size_t totale = 0, residente = 0;
  f >> totale >> residente;
  return residente * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t file_aperti() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The dictation's number, from the take that reached the provider: its first two samples.
int numero_della_presa(const RichiestaRicevuta& r) {
  for (const auto& p : r.parti) {
    if (p.nome != "file" || p.contenuto.size() < 48) continue;
    const auto campione = [&](std::size_t i) {
      return static_cast<int>(static_cast<unsigned char>(p.contenuto[44 + 2 * i]) |
                              (static_cast<unsigned char>(p.contenuto[45 + 2 * i]) << 8));
    };
    return campione(0) | (campione(1) << 15);
  }
  return -1;
}

int numero_nel_testo(const std::string& testo) {
  static const std::regex numero("Dettato ([0-9]+)");
  std::smatch m;
  return std::regex_search(testo, m, numero) ? std::stoi(m[1]) : -1;
}

class Soak : public BancoDettatura {
 public:
  std::mutex blocco;
  std::mt19937 caso{15};
  bool sani = false;  // the last retries meet no failure
  // Per dictation, the failure each of its transcriptions met.
  std::map<int, std::vector<const Guasto*>> trascrizioni;
  std::map<std::string, int> contati;  // failures met, by name and step
  int richieste_perse = 0;             // requests without a take number

  void SetUp() override {
    BancoDettatura::SetUp();
    const std::string m = MARCATORE;
    config->imposta_in("/stt/groq/api_key", m + "-stt-groq");
    config->imposta_in("/stt/openai/api_key", m + "-stt-openai");
    config->imposta_in("/llm/groq/api_key", m + "-llm-groq");
    config->imposta_in("/llm/anthropic/api_key", m + "-llm-anthropic");
    config->imposta_in("/account/password", m + "-password");
    config->salva();
    tempi_rete = TEMPI;
    for (const auto& buona : {Json{{"text", ""}}, Json{{"testo", ""}},
                              Json{{"choices", Json::array({{{"message", {{"content", ""}}}}})}}}) {
      enormi().per(buona.dump(), true);
      enormi().per(buona.dump(), false);
    }
    caso.seed(static_cast<unsigned>(da_ambiente("VOCARA_SOAK_SEME", 15)));
  }

  const Guasto& scegli() {
    if (sani) return guasti().front();
    int totale = 0;
    for (const auto& g : guasti()) totale += g.peso;
    int x = std::uniform_int_distribution<int>(0, totale - 1)(caso);
    for (const auto& g : guasti()) {
      if ((x -= g.peso) < 0) return g;
    }
    return guasti().front();
  }

  void prepara_fornitori() {
    const auto trascrive = [this](bool servizio) {
      return [this, servizio](const RichiestaRicevuta& r) {
        const int n = numero_della_presa(r);
        const std::string testo = "Dettato " + std::to_string(n) + ".";
        const std::string buona =
            servizio
                ? Json{{"testo", testo}}.dump()
                : Json{{"text", testo}, {"segments", Json::array({{{"no_speech_prob", 0.01}}})}}
                      .dump();
        std::scoped_lock l(blocco);
        const Guasto& g = scegli();
        ++contati[std::string("trascrizione: ") + g.nome];
        if (n < 0) ++richieste_perse;
        trascrizioni[n].push_back(&g);
        return g.risposta(buona, r.intestazione("Authorization"));
      };
    };
    const auto ripulisce = [this](bool servizio) {
      return [this, servizio](const RichiestaRicevuta& r) {
        const std::string testo =
            "Dettato " + std::to_string(numero_nel_testo(r.corpo)) + " ripulito.";
        const std::string buona =
            servizio ? Json{{"testo", testo}, {"scartato", false}}.dump()
                     : Json{{"choices", Json::array({{{"message", {{"content", testo}}}}})}}.dump();
        std::scoped_lock l(blocco);
        const Guasto& g = scegli();
        ++contati[std::string("elaborazione: ") + g.nome];
        return g.risposta(buona, r.intestazione("Authorization"));
      };
    };
    risponde(provider, "POST", "/openai/v1/audio/transcriptions", trascrive(false));
    risponde(provider, "POST", "/openai/v1/chat/completions", ripulisce(false));
    risponde(servizio, "POST", "/v1/stt", trascrive(true));
    risponde(servizio, "POST", "/v1/cleanup", ripulisce(true));
  }

  // The take of dictation `n`: its number in the first two samples, a steady tone after them.
  fs::path presa(int n) {
    std::vector<std::int16_t> campioni(16000);
    for (std::size_t i = 0; i < campioni.size(); ++i)
      campioni[i] = static_cast<std::int16_t>((i % 40) * 500);
    campioni[0] = static_cast<std::int16_t>(n & 0x7fff);
    campioni[1] = static_cast<std::int16_t>(n >> 15);
    audio::scrivi_wav(cartella / "presa.wav", campioni, 16000);
    return cartella / "presa.wav";
  }

  // A late answer holds its connection and its body in the server until it is sent: the figures are
  // read once every one of them has gone.
  static void attendi_risposte_in_ritardo() {
    std::this_thread::sleep_for(RITARDO_OLTRE + std::chrono::milliseconds(500));
  }

  // No line of the activity log, toast or notice so far holds a secret; they are let go after the
  // check, as are the requests the servers recorded, so that the run's own records do not grow.
  void senza_segreti_detti() {
    std::scoped_lock l(registro.m);
    for (auto* righe : {&registro.log, &registro.toast, &registro.avvisi}) {
      for (const auto& riga : *righe)
        EXPECT_EQ(riga.find(MARCATORE), std::string::npos) << riga.substr(0, 300);
      righe->clear();
    }
    registro.click_avvisi.clear();
    provider.dimentica_richieste();
    servizio.dimentica_richieste();
  }

  // Every file the program wrote, with what it holds: the data folder but the configuration (the
  // keys' own place), and the debug log.
  std::vector<std::pair<fs::path, std::string>> scritti() const {
    std::vector<std::pair<fs::path, std::string>> file;
    for (const auto& e : fs::recursive_directory_iterator(cartella.percorso())) {
      if (!e.is_regular_file() || e.path() == cartella / "config.json") continue;
      file.emplace_back(e.path(), vocara::test::leggi_file(e.path()));
    }
    if (const char* debug = std::getenv("VOCARA_DEBUG_FILE"); debug && fs::exists(debug))
      file.emplace_back(debug, vocara::test::leggi_file(debug));
    return file;
  }
};

TEST_F(Soak, NessunDettatoIncollatoDueVolteNePersoPerUnGuastoPasseggero) {
  const std::size_t totale = da_ambiente("VOCARA_SOAK_DETTATURE", 200);
  // The allocator's rules of the program's start.
  platform::regola_memoria();
  // Open files and resident memory are read after the warm-up and at the end.
  const std::size_t riscaldamento = std::min(totale / 2, std::max<std::size_t>(100, totale / 5));
  prepara_fornitori();
  avvia();
  const auto inizio = std::chrono::steady_clock::now();
  std::size_t rss_dopo_riscaldamento = 0, file_dopo_riscaldamento = 0, rifiutate = 0, riprove = 0;

  for (std::size_t i = 0; i < totale; ++i) {
    if (i == riscaldamento) {
      attendi_risposte_in_ritardo();
      rss_dopo_riscaldamento = rss_byte();
      file_dopo_riscaldamento = file_aperti();
    }
    int scelta;
    {
      std::scoped_lock l(blocco);
      scelta = std::uniform_int_distribution<int>(0, 99)(caso);
    }
    // Mostly a minute apart, so a failure's offline spell has passed; now and then right after.
    ora += scelta < 10 ? 1.0 : 61.0;
    config->imposta_in("/account/token", scelta % 3 == 0 ? std::string(MARCATORE) + "-token" : "");
    registratore->prossimo = presa(static_cast<int>(i));
    app->inizio_pressione();
    if (!app->registrazione_attiva()) {
      ++rifiutate;  // offline, as the last failure said
      continue;
    }
    app->fine_pressione();
    ASSERT_TRUE(app->attendi_lavori(std::chrono::seconds(60))) << "dictation " << i;
    for (const auto& tenuto : app->dettati_in_attesa())
      ASSERT_TRUE(fs::exists(tenuto)) << tenuto << " kept but gone, after dictation " << i;
    if (scelta >= 85 && app->wav_in_attesa()) {
      ++riprove;
      app->riprova_dettatura();
      ASSERT_TRUE(app->attendi_lavori(std::chrono::seconds(60))) << "retry after " << i;
    }
    senza_segreti_detti();
  }

  // A network that works again sends every take still kept.
  {
    std::scoped_lock l(blocco);
    sani = true;
  }
  for (int giro = 0; giro < 3 && app->wav_in_attesa(); ++giro) {
    ora += 61.0;
    app->riprova_dettatura();
    ASSERT_TRUE(app->attendi_lavori(std::chrono::seconds(60)));
  }
  const double secondi =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();

  EXPECT_FALSE(app->wav_in_attesa());
  EXPECT_EQ(prese_su_disco(), std::vector<fs::path>{}) << "a take outlived its dictation";

  std::map<int, int> volte_incollato;
  for (const auto& testo : incollati()) {
    const int n = numero_nel_testo(testo);
    EXPECT_TRUE(testo == "Dettato " + std::to_string(n) + "." ||
                testo == "Dettato " + std::to_string(n) + " ripulito.")
        << testo.substr(0, 200) << " (" << testo.size() << " bytes)";
    ++volte_incollato[n];
  }
  std::map<Fine, int> esiti;
  {
    std::scoped_lock l(blocco);
    EXPECT_EQ(richieste_perse, 0);
    for (const auto& [n, incontrati] : trascrizioni) {
      // A dictation is dropped by the first failure that is not a passing one, and then never
      // sent again; otherwise it is sent until it goes through, and pasted once.
      std::string storia;
      for (const Guasto* g : incontrati) storia += std::string(" ") + g->nome + ",";
      const auto perso = std::find_if(incontrati.begin(), incontrati.end(),
                                      [](const Guasto* g) { return g->fine == Fine::perso; });
      const bool atteso = perso == incontrati.end();
      EXPECT_EQ(volte_incollato[n], atteso ? 1 : 0) << "dictation " << n << ":" << storia;
      if (!atteso) {
        EXPECT_EQ(perso + 1, incontrati.end()) << "dictation " << n << " sent after a drop";
      }
      ++esiti[atteso ? Fine::incollato : Fine::perso];
      if (std::any_of(incontrati.begin(), incontrati.end(),
                      [](const Guasto* g) { return g->fine == Fine::tenuto; }))
        ++esiti[Fine::tenuto];
    }
    for (const auto& [n, volte] : volte_incollato)
      EXPECT_TRUE(trascrizioni.count(n)) << "dictation " << n << " pasted, never transcribed";
  }

  // Every key and the token: nowhere the program wrote or spoke.
  for (const auto& [percorso, contenuto] : scritti())
    EXPECT_EQ(contenuto.find(MARCATORE), std::string::npos) << percorso;
  senza_segreti_detti();

  attendi_risposte_in_ritardo();
  const std::size_t file_alla_fine = file_aperti();
  const std::size_t rss_alla_fine = rss_byte();
  EXPECT_LE(file_alla_fine, file_dopo_riscaldamento);
  if (MEMORIA_MISURABILE) {
    EXPECT_LE(rss_alla_fine, rss_dopo_riscaldamento + CRESCITA_MASSIMA);
  }

  std::printf("dettature %zu (rifiutate offline %zu), riprove %zu, in %.1f s\n", totale, rifiutate,
              riprove, secondi);
  std::printf(
      "esiti: incollati %d, persi per un guasto non passeggero %d, tenuti almeno una volta %d\n",
      esiti[Fine::incollato], esiti[Fine::perso], esiti[Fine::tenuto]);
  for (const auto& [nome, n] : contati) std::printf("  %-36s %d\n", nome.c_str(), n);
  std::printf("RSS dopo %zu dettature %.1f MiB, alla fine %.1f MiB; file aperti %zu -> %zu\n",
              riscaldamento, rss_dopo_riscaldamento / 1048576.0, rss_alla_fine / 1048576.0,
              file_dopo_riscaldamento, file_alla_fine);
}

}  // namespace
}  // namespace vocara::dettatura::test
