#include "core/errori.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>
#include <thread>

#include "comune/cartella_temporanea.h"

namespace vocara::errori {
namespace {

using test::CartellaTemporanea;
using test::leggi_file;
using test::scrivi_file;

TEST(Classifica, ReadsTheWordsOfTheFailureInOrder) {
  struct Caso {
    const char* testo;
    std::string_view categoria;
  };
  const Caso casi[] = {
      {"429 Client Error: Too Many Requests", LIMITE},
      {"insufficient_quota", LIMITE},
      {"402 Payment Required: POST https://api.deepseek.com/chat/completions", LIMITE},
      {"Your credit balance is too low", LIMITE},
      {"401 Unauthorized", LIMITE},
      {"Invalid API Key", LIMITE},
      {"403 Forbidden on connection", LIMITE},  // the limit test comes before the network one
      {"Connection refused", RETE},
      {"CONNECTION RESET", RETE},
      {"read timeout=120", RETE},
      {"Read timed out", SERVIZIO},  // "timed out" is not "timeout"
      {"Temporarily unavailable", RETE},
      {"getaddrinfo failed", RETE},
      {"DNS lookup failed", RETE},
      {"500 Internal Server Error", SERVIZIO},
      // Failure texts keep the port of the address: it is never a status code.
      {"Connection failed: POST http://127.0.0.1:40123/v1/chat/completions: Couldn't connect",
       RETE},
      {"500 Internal Server Error: POST http://127.0.0.1:4291/v1/stt", SERVIZIO},
      {"Risposta non JSON da GET https://staging.example:4030/v1/quota/401", SERVIZIO},
      {"took 14290 ms", SERVIZIO},
      {"", SERVIZIO},
  };
  for (const auto& c : casi) EXPECT_EQ(classifica(c.testo), c.categoria) << c.testo;
  EXPECT_EQ(classifica(std::runtime_error("429 quota")), LIMITE);
}

TEST(Classifica, PicksTheToastByCategoryAndWhoPays) {
  struct Caso {
    std::string_view categoria;
    bool propria;
    std::string_view chiave;
  };
  const Caso casi[] = {
      {AUDIO, true, "err_audio"},
      {AUDIO, false, "err_audio"},
      {RETE, true, "err_rete"},
      {RETE, false, "err_rete"},
      {LIMITE, true, "err_limite_propria"},
      {LIMITE, false, "err_limite_servizio"},
      {SERVIZIO, true, "err_servizio_propria"},
      {SERVIZIO, false, "err_servizio"},
      {"sconosciuta", true, "err_servizio_propria"},
      {"sconosciuta", false, "err_servizio"},
  };
  for (const auto& c : casi) EXPECT_EQ(chiave_messaggio(c.categoria, c.propria), c.chiave);
}

TEST(Classifica, AUsedUpBalanceHasItsOwnToastOnTheOwnKeyRoute) {
  const char* credito = "402 Payment Required: POST https://api.anthropic.com/v1/messages";
  EXPECT_EQ(chiave_messaggio(classifica(credito), true, credito), "err_credito_propria");
  // The service route never names the provider's balance; other limits keep their toast.
  EXPECT_EQ(chiave_messaggio(classifica(credito), false, credito), "err_limite_servizio");
  EXPECT_EQ(chiave_messaggio(LIMITE, true, "429 Too Many Requests: POST https://h/p"),
            "err_limite_propria");
  EXPECT_EQ(chiave_messaggio(LIMITE, true, "401 Unauthorized: POST https://h/402"),
            "err_limite_propria");
}

std::vector<std::string> righe(const std::string& s) {
  std::vector<std::string> r;
  std::size_t inizio = 0;
  while (inizio < s.size()) {
    const auto fine = s.find('\n', inizio);
    r.push_back(s.substr(inizio, fine - inizio));
    if (fine == std::string::npos) break;
    inizio = fine + 1;
  }
  return r;
}

TEST(ErrorLog, AppendsOneTabSeparatedLine) {
  CartellaTemporanea c;
  registra(c / "errori.log", RETE, "STT groq", std::runtime_error("Connection refused \n"));
  registra(c / "errori.log", SERVIZIO, "LLM_RISPOSTA_NON_VALIDA", "groq: risposta scartata");
  const auto r = righe(leggi_file(c / "errori.log"));
  ASSERT_EQ(r.size(), 2u);
  const std::regex formato(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\trete\tSTT groq\truntime_error: Connection refused)");
  EXPECT_TRUE(std::regex_match(r[0], formato)) << r[0];
  EXPECT_TRUE(r[1].ends_with("\tservizio\tLLM_RISPOSTA_NON_VALIDA\tgroq: risposta scartata"))
      << r[1];
  EXPECT_TRUE(leggi_file(c / "errori.log").ends_with("\n"));
}

TEST(ErrorLog, KeepsTheLast500LinesAndTheNewOne) {
  CartellaTemporanea c;
  std::string vecchio;
  for (int i = 1; i <= 600; ++i) vecchio += "riga " + std::to_string(i) + "\n";
  scrivi_file(c / "errori.log", vecchio);
  registra(c / "errori.log", SERVIZIO, "X", "nuova");
  const auto r = righe(leggi_file(c / "errori.log"));
  ASSERT_EQ(r.size(), 501u);
  EXPECT_EQ(r.front(), "riga 101");
  EXPECT_EQ(r[499], "riga 600");
  EXPECT_TRUE(r.back().ends_with("\tnuova"));
}

TEST(ErrorLog, RewritesInvalidUtf8WithReplacementCharacters) {
  CartellaTemporanea c;
  scrivi_file(c / "errori.log", "vecchia \xFF\xFE riga\n");
  registra(c / "errori.log", SERVIZIO, "X", "nuova");
  const auto r = righe(leggi_file(c / "errori.log"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], "vecchia \xEF\xBF\xBD\xEF\xBF\xBD riga");
}

TEST(ErrorLog, NeverFailsWhenTheFolderCannotBeWritten) {
  CartellaTemporanea c;
  scrivi_file(c / "errori.log", "prima\n");
  ::chmod(c.percorso().c_str(), 0500);
  if (::access((c / "prova").c_str(), W_OK) == 0 || ::geteuid() == 0) {
    // root writes anyway; a missing folder is the failure that every user can meet
    EXPECT_NO_THROW(registra(c / "manca" / "errori.log", SERVIZIO, "X", "persa"));
    EXPECT_FALSE(std::filesystem::exists(c / "manca"));
  } else {
    EXPECT_NO_THROW(registra(c / "errori.log", SERVIZIO, "X", "persa"));
  }
  EXPECT_EQ(leggi_file(c / "errori.log"), "prima\n");
}

TEST(ErrorLog, ConcurrentAppendsLoseNothing) {
  CartellaTemporanea c;
  std::vector<std::thread> fili;
  for (int t = 0; t < 4; ++t) {
    fili.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i)
        registra(c / "errori.log", SERVIZIO, "T" + std::to_string(t), "x");
    });
  }
  for (auto& f : fili) f.join();
  EXPECT_EQ(righe(leggi_file(c / "errori.log")).size(), 100u);
}

}  // namespace
}  // namespace vocara::errori
