#include "core/http.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "comune/cartella_temporanea.h"
#include "core/errori.h"
#include "fakes/registratore_grezzo.h"
#include "fakes/server_finto.h"
#include "fakes/server_tls.h"

namespace vocara::http {
namespace {

using namespace std::chrono_literals;
using test::CartellaTemporanea;
using test::PortaMuta;
using test::RispostaFinta;
using test::ServerFinto;
using test::ServerTls;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Pair;
using Tipo = ErroreTrasporto::Tipo;

// Runs the request and returns the transport failure it must end with.
ErroreTrasporto fallimento_trasporto(const Richiesta& r) {
  try {
    invia(r);
  } catch (const ErroreTrasporto& e) {
    return e;
  }
  ADD_FAILURE() << "no transport failure for " << r.url;
  return ErroreTrasporto(Tipo::connessione, 0, "");
}

ErroreStato fallimento_stato(const Richiesta& r) {
  try {
    esegui(r);
  } catch (const ErroreStato& e) {
    return e;
  }
  ADD_FAILURE() << "no status failure for " << r.url;
  return ErroreStato(0, Metodo::get, "", "");
}

// ---- what leaves the program --------------------------------------------------------------------

TEST(Http, GetSendsQueryParametersInOrderAndTheCallersHeaders) {
  ServerFinto s;
  s.prepara("GET", "/v1/vetrina",
            RispostaFinta::json(200, {{"nome", "Ada"}}).con_intestazione("X-Prova", "uno"));

  const Risposta r = esegui({.url = s.url() + "/v1/vetrina",
                             .query = {{"lingua", "it"}, {"b", "x y&z"}, {"a", "è"}},
                             .intestazioni = {{"Authorization", "Bearer t0k"}}});

  EXPECT_EQ(r.stato, 200);
  EXPECT_EQ(r.json()["nome"], "Ada");
  EXPECT_EQ(r.intestazione("x-prova"), "uno");
  EXPECT_EQ(r.ip_remoto, "127.0.0.1");
  ASSERT_EQ(s.numero_richieste(), 1u);
  const auto q = s.richieste()[0];
  EXPECT_EQ(q.metodo, "GET");
  EXPECT_EQ(q.percorso, "/v1/vetrina");
  EXPECT_THAT(q.query, ElementsAre(Pair("lingua", "it"), Pair("b", "x y&z"), Pair("a", "è")));
  EXPECT_EQ(q.intestazione("authorization"), "Bearer t0k");
  EXPECT_FALSE(q.ha_intestazione("Expect"));
  EXPECT_EQ(q.corpo, "");
}

TEST(Http, PostAndPutSendJsonBodiesWithTheirType) {
  ServerFinto s;
  s.prepara("POST", "/v1/login", RispostaFinta::json(200, {{"token", "abc"}}));
  s.prepara("PUT", "/v1/dizionario", RispostaFinta::json(200, nlohmann::ordered_json::object()));
  nlohmann::ordered_json corpo;
  corpo["email"] = "ada@example.org";
  corpo["password"] = "pàss \"x\"";

  EXPECT_EQ(
      esegui({.metodo = Metodo::post, .url = s.url() + "/v1/login", .corpo = corpo_json(corpo)})
          .json()["token"],
      "abc");
  esegui({.metodo = Metodo::put,
          .url = s.url() + "/v1/dizionario",
          .corpo = corpo_json({{"parole", {"Vocara", "Ada"}}})});

  const auto q = s.richieste();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].metodo, "POST");
  EXPECT_EQ(q[0].intestazione("Content-Type"), "application/json");
  EXPECT_EQ(q[0].corpo, R"({"email":"ada@example.org","password":"pàss \"x\""})");
  EXPECT_EQ(q[1].metodo, "PUT");
  EXPECT_EQ(q[1].corpo, R"({"parole":["Vocara","Ada"]})");
}

TEST(Http, MultipartKeepsFieldOrderFileNameAndTypeAndReadsTheFileWhole) {
  CartellaTemporanea cartella;
  std::string audio(300'000, '\0');
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 7 % 251);
  test::scrivi_file(cartella / "registrazione.wav", audio);
  ServerFinto s;
  s.prepara("POST", "/carica", RispostaFinta::json(200, {{"ok", true}}));

  esegui({.metodo = Metodo::post,
          .url = s.url() + "/carica",
          .corpo = Modulo{
              ParteModulo::testo("model", "whisper"),
              ParteModulo::testo("response_format", "verbose_json"),
              ParteModulo::file("file", cartella / "registrazione.wav", "audio.wav", "audio/wav"),
              ParteModulo::testo("prompt", "Glossario: a, b")}});

  ASSERT_EQ(s.numero_richieste(), 1u);
  const auto q = s.richieste()[0];
  EXPECT_THAT(q.intestazione("Content-Type"), HasSubstr("multipart/form-data; boundary="));
  ASSERT_EQ(q.parti.size(), 4u);
  EXPECT_EQ(q.parti[0].nome, "model");
  EXPECT_EQ(q.parti[0].contenuto, "whisper");
  EXPECT_EQ(q.parti[0].nome_file, "");
  EXPECT_EQ(q.parti[0].tipo, "");
  EXPECT_EQ(q.parti[1].nome, "response_format");
  EXPECT_EQ(q.parti[2].nome, "file");
  EXPECT_EQ(q.parti[2].nome_file, "audio.wav");
  EXPECT_EQ(q.parti[2].tipo, "audio/wav");
  EXPECT_TRUE(q.parti[2].contenuto == audio) << "the file arrived altered";
  EXPECT_EQ(q.parti[3].nome, "prompt");
  EXPECT_EQ(q.parti[3].contenuto, "Glossario: a, b");
}

// Once, the header meant to remove curl's "Expect: 100-continue" put an empty "Expect:" line on
// the wire instead: harmless to most servers, but not a header the program means to send.
TEST(Http, NoExpectLineGoesOutWhateverTheBody) {
  CartellaTemporanea cartella;
  // Past the size at which curl asks "Expect: 100-continue" by itself.
  test::scrivi_file(cartella / "grande.wav", std::string(2 * 1024 * 1024, 'a'));
  test::RegistratoreGrezzo s;
  const Richiesta richieste[] = {
      {.url = s.url() + "/leggi"},
      {.metodo = Metodo::post, .url = s.url() + "/json", .corpo = corpo_json({{"a", 1}})},
      {.metodo = Metodo::post,
       .url = s.url() + "/modulo",
       .corpo = Modulo{ParteModulo::testo("model", "m"),
                       ParteModulo::file("file", cartella / "grande.wav", "a.wav", "audio/wav")}},
      {.metodo = Metodo::put,
       .url = s.url() + "/file",
       .corpo = CorpoFile{cartella / "grande.wav", "audio/wav"}},
  };
  for (const Richiesta& r : richieste) EXPECT_EQ(esegui(r).stato, 200) << r.url;

  ASSERT_TRUE(s.attendi(4));
  for (const auto& testa : s.teste()) {
    ASSERT_FALSE(testa.empty());
    for (const std::string& riga : testa) {
      EXPECT_FALSE(riga.size() >= 6 &&
                   std::equal(riga.begin(), riga.begin() + 6, "expect",
                              [](char a, char b) { return std::tolower(a) == b; }))
          << testa[0] << ": " << riga;
    }
  }
}

TEST(Http, RawFileBodyLargerThanAnyBufferIsStreamedByteForByte) {
  CartellaTemporanea cartella;
  // Many times curl's upload buffer (64 KiB), and not a multiple of it.
  std::string dati(9 * 1024 * 1024 + 3, '\0');
  for (std::size_t i = 0; i < dati.size(); ++i)
    dati[i] = static_cast<char>((i * 31 + i / 4096) % 256);
  test::scrivi_file(cartella / "grande.wav", dati);
  ServerFinto s;
  s.prepara("POST", "/v1/listen", RispostaFinta::json(200, nlohmann::ordered_json::object()));

  esegui({.metodo = Metodo::post,
          .url = s.url() + "/v1/listen",
          .intestazioni = {{"Authorization", "Token k"}},
          .corpo = CorpoFile{cartella / "grande.wav", "audio/wav"}});

  ASSERT_EQ(s.numero_richieste(), 1u);
  const auto q = s.richieste()[0];
  EXPECT_EQ(q.intestazione("Content-Type"), "audio/wav");
  EXPECT_EQ(q.intestazione("Content-Length"), std::to_string(dati.size()));
  EXPECT_EQ(q.corpo.size(), dati.size());
  EXPECT_TRUE(q.corpo == dati) << "the streamed body differs from the file";
}

TEST(Http, AMissingUploadFileFailsBeforeAnythingIsSent) {
  CartellaTemporanea cartella;
  ServerFinto s;
  for (const Corpo& corpo : {Corpo(CorpoFile{cartella / "assente.wav", "audio/wav"}),
                             Corpo(Modulo{ParteModulo::file("file", cartella / "assente.wav",
                                                            "audio.wav", "audio/wav")})}) {
    EXPECT_THROW(invia({.metodo = Metodo::post, .url = s.url() + "/x", .corpo = corpo}),
                 ErroreFile);
  }
  EXPECT_EQ(s.numero_richieste(), 0u);
}

TEST(Http, AHeaderValueWithALineBreakIsRefusedWithoutQuotingIt) {
  ServerFinto s;
  try {
    invia(
        {.url = s.url() + "/x", .intestazioni = {{"Authorization", "Bearer sk-segreto\r\nX: y"}}});
    FAIL() << "the header was accepted";
  } catch (const Errore& e) {
    EXPECT_THAT(e.what(), Not(HasSubstr("sk-segreto")));
    EXPECT_THAT(e.what(), HasSubstr("Authorization"));
  }
  EXPECT_EQ(s.numero_richieste(), 0u);
}

// ---- status errors ------------------------------------------------------------------------------

TEST(Http, StatusErrorsStartWithTheCodeNameTheAddressAndClassifyByIt) {
  struct Caso {
    int stato;
    const char* inizio;  // the text before the method and the address
    std::string_view categoria;
  };
  const Caso casi[] = {
      {429, "429 Too Many Requests", errori::LIMITE},
      {401, "401 Unauthorized", errori::LIMITE},
      {403, "403 Forbidden", errori::LIMITE},
      {400, "400 Bad Request", errori::SERVIZIO},
      {413, "413 Content Too Large", errori::SERVIZIO},
      {500, "500 Internal Server Error", errori::SERVIZIO},
      {599, "599 Server Error", errori::SERVIZIO},
  };
  for (const auto& c : casi) {
    ServerFinto s;
    // The body echoes part of the key, as some providers do: it must stay out of the text.
    s.prepara("POST", "/v1/chat/completions",
              RispostaFinta::json(c.stato, {{"error", "Incorrect API key provided: sk-segreto"}}));
    const ErroreStato e =
        fallimento_stato({.metodo = Metodo::post,
                          .url = s.url() + "/v1/chat/completions",
                          .query = {{"key", "sk-segreto"}},
                          .intestazioni = {{"Authorization", "Bearer sk-segreto"}},
                          .corpo = corpo_json({{"a", 1}})});
    EXPECT_EQ(e.what(), std::string(c.inizio) + ": POST " + s.url() + "/v1/chat/completions");
    EXPECT_EQ(e.stato(), c.stato);
    EXPECT_THAT(e.corpo(), HasSubstr("sk-segreto"));  // available to callers that read `detail`
    EXPECT_EQ(e.indirizzo(), s.url() + "/v1/chat/completions");
    EXPECT_EQ(errori::classifica(e), c.categoria) << e.what();
  }
}

TEST(Http, InviaReturnsErrorStatusesForTheCallerToJudge) {
  ServerFinto s;
  s.prepara("POST", "/v1/stt", RispostaFinta::json(429, {{"detail", "quota esaurita"}}));
  const Risposta r = invia({.metodo = Metodo::post, .url = s.url() + "/v1/stt"});
  EXPECT_EQ(r.stato, 429);
  EXPECT_EQ(r.json()["detail"], "quota esaurita");
  EXPECT_THROW(verifica(r), ErroreStato);
}

TEST(Http, AnAnswerThatIsNotJsonFailsAsAnUnusableAnswer) {
  ServerFinto s;
  s.prepara("GET", "/x", RispostaFinta::testo(200, "<html>401 quota timeout</html>", "text/html"));
  const Risposta r = esegui({.url = s.url() + "/x"});
  try {
    (void)r.json();
    FAIL() << "parsed";
  } catch (const ErroreRisposta& e) {
    EXPECT_EQ(e.what(), "Risposta non JSON da GET " + s.url() + "/x");
    EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
  }
}

TEST(Http, AnAnswerAboveTheRequestsLimitIsRefusedWhetherAnnouncedOrChunked) {
  ServerFinto s;
  const std::string mezzo_mib(512 * 1024, 'x');
  struct Caso {
    RispostaFinta risposta;
    std::uint64_t limite;
    bool rifiutata;
  };
  const Caso casi[] = {
      {RispostaFinta::testo(200, mezzo_mib), 1024 * 1024, false},
      {RispostaFinta::testo(200, mezzo_mib + mezzo_mib + "x"), 1024 * 1024, true},
      {RispostaFinta::goccia(mezzo_mib + mezzo_mib + mezzo_mib, 3, std::chrono::milliseconds(0)),
       1024 * 1024, true},
      {RispostaFinta::testo(200, mezzo_mib), 256 * 1024, true},
      {RispostaFinta::testo(500, mezzo_mib + mezzo_mib + "x"), 1024 * 1024, true},
  };
  for (std::size_t i = 0; i < std::size(casi); ++i) {
    const Caso& c = casi[i];
    const std::string percorso = "/grande" + std::to_string(i);
    s.prepara("GET", percorso, c.risposta);
    try {
      const Risposta r = invia({.url = s.url() + percorso, .max_corpo_byte = c.limite});
      EXPECT_FALSE(c.rifiutata) << c.limite;
      EXPECT_EQ(r.corpo, mezzo_mib);
    } catch (const ErroreTroppoGrande& e) {
      EXPECT_TRUE(c.rifiutata) << c.limite;
      const std::string atteso = "Risposta troppo grande da GET " + s.url() + percorso +
                                 ": oltre " + std::string(c.limite == 1024 * 1024 ? "1" : "0.25") +
                                 " MiB";
      EXPECT_EQ(e.what(), atteso);
      EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
    }
  }
}

TEST(Http, MissingPartsOfAnAnswerNameThePathNeverTheJsonLibrarysError) {
  // The library's own messages carry numbers such as "out_of_range.401" and "out_of_range.403",
  // which the classification would read as refused keys.
  const auto origine = "POST https://api.openai.com/v1/chat/completions";
  struct Caso {
    nlohmann::ordered_json risposta;
    const char* testo;
  };
  const Caso casi[] = {
      {{{"choices", nlohmann::ordered_json::array()}},
       "Risposta inattesa da POST https://api.openai.com/v1/chat/completions: manca "
       "choices[0].message.content"},
      {{{"error", "x"}},
       "Risposta inattesa da POST https://api.openai.com/v1/chat/completions: manca "
       "choices[0].message.content"},
      {{{"choices", {{{"message", {{"content", nullptr}}}}}}},
       "Risposta inattesa da POST https://api.openai.com/v1/chat/completions: manca "
       "choices[0].message.content"},
      {{{"choices", {{{"message", {{"content", 401}}}}}}},
       "Risposta inattesa da POST https://api.openai.com/v1/chat/completions: "
       "choices[0].message.content non e' un testo"},
  };
  for (const auto& c : casi) {
    try {
      estrai_testo(c.risposta, {"choices", 0, "message", "content"}, origine);
      ADD_FAILURE() << c.risposta.dump();
    } catch (const ErroreRisposta& e) {
      EXPECT_STREQ(e.what(), c.testo);
      EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
    }
  }
  const nlohmann::ordered_json buona = {{"choices", {{{"message", {{"content", "ciao"}}}}}}};
  EXPECT_EQ(estrai_testo(buona, {"choices", 0, "message", "content"}, origine), "ciao");
}

TEST(Http, RedirectsAreFollowedOnlyWhenAsked) {
  ServerFinto s;
  s.prepara("GET", "/vecchio",
            RispostaFinta::testo(302, "", "text/plain").con_intestazione("Location", "/nuovo"));
  s.prepara("GET", "/nuovo", RispostaFinta::testo(200, "eccomi"));
  EXPECT_EQ(invia({.url = s.url() + "/vecchio"}).stato, 302);
  const Risposta seguito = invia({.url = s.url() + "/vecchio", .segui_reindirizzamenti = true});
  EXPECT_EQ(seguito.stato, 200);
  EXPECT_EQ(seguito.corpo, "eccomi");
}

// ---- downloads ----------------------------------------------------------------------------------

TEST(Http, DownloadStreamsTheBodyToTheFileAndReportsProgress) {
  CartellaTemporanea cartella;
  std::string dati(3 * 1024 * 1024 + 11, 'v');
  dati[12345] = 'X';
  ServerFinto s;
  s.prepara("GET", "/download/setup.exe",
            RispostaFinta::testo(200, dati, "application/octet-stream"));
  std::uint64_t ultimo = 0, totale = 0;

  const Risposta r = esegui({.url = s.url() + "/download/setup.exe",
                             .destinazione = cartella / "setup.exe.part",
                             .avanzamento = [&](std::uint64_t ricevuti, std::uint64_t t) {
                               EXPECT_GE(ricevuti, ultimo);
                               ultimo = ricevuti;
                               totale = t;
                             }});

  EXPECT_EQ(r.corpo, "");
  EXPECT_TRUE(test::leggi_file(cartella / "setup.exe.part") == dati);
  EXPECT_EQ(ultimo, dati.size());
  EXPECT_EQ(totale, dati.size());
}

TEST(Http, AFailedDownloadLeavesNoFileBehind) {
  CartellaTemporanea cartella;
  ServerFinto s;
  s.prepara("GET", "/assente", RispostaFinta::json(404, {{"detail", "no"}}));
  s.prepara("GET", "/troncato", RispostaFinta::tronca(std::string(100'000, 'a'), 500'000));

  const ErroreStato e =
      fallimento_stato({.url = s.url() + "/assente", .destinazione = cartella / "a"});
  EXPECT_EQ(e.stato(), 404);
  EXPECT_EQ(e.corpo(), R"({"detail":"no"})");  // the error body is not written to the file
  EXPECT_FALSE(std::filesystem::exists(cartella / "a"));

  const ErroreTrasporto t =
      fallimento_trasporto({.url = s.url() + "/troncato", .destinazione = cartella / "b"});
  EXPECT_EQ(t.tipo(), Tipo::interrotta);
  EXPECT_THAT(t.what(), HasSubstr("Connection lost: GET " + s.url() + "/troncato: "));
  EXPECT_EQ(errori::classifica(t), errori::RETE);
  EXPECT_FALSE(std::filesystem::exists(cartella / "b"));
}

TEST(Http, TheAnswersStartIsHeardBeforeItsBodyAndAFailingListenerEndsTheCall) {
  ServerFinto s;
  s.prepara("GET", "/lento", RispostaFinta::goccia(std::string(3000, 'a'), 3, 50ms));
  std::vector<std::string> eventi;
  const Risposta r =
      esegui({.url = s.url() + "/lento",
              .avanzamento = [&](std::uint64_t ricevuti,
                                 std::uint64_t) { eventi.push_back(std::to_string(ricevuti)); },
              .al_primo_byte = [&] { eventi.push_back("inizio"); }});
  EXPECT_EQ(r.corpo, std::string(3000, 'a'));
  ASSERT_GE(eventi.size(), 2u);
  EXPECT_EQ(eventi.front(), "inizio");
  EXPECT_EQ(std::count(eventi.begin(), eventi.end(), "inizio"), 1);
  EXPECT_EQ(eventi.back(), "3000");

  struct Rifiuto {};
  EXPECT_THROW(esegui({.url = s.url() + "/lento", .al_primo_byte = [] { throw Rifiuto{}; }}),
               Rifiuto);
}

TEST(Http, AnUnwritableDestinationIsAFileFailure) {
  CartellaTemporanea cartella;
  ServerFinto s;
  s.prepara("GET", "/f", RispostaFinta::testo(200, "dati"));
  EXPECT_THROW(invia({.url = s.url() + "/f", .destinazione = cartella / "manca" / "f"}),
               ErroreFile);
}

// A download makes its file anew: whatever already has the name, a file or a link (even one that
// points nowhere yet), stays as it was and the download fails instead of writing through it.
TEST(Http, ADownloadNeverWritesThroughWhatIsAlreadyThere) {
  CartellaTemporanea cartella;
  ServerFinto s;
  s.prepara("GET", "/f", RispostaFinta::testo(200, "scaricato"));
  test::scrivi_file(cartella / "bersaglio", "da non toccare");
  test::scrivi_file(cartella / "esistente", "di prima");
  std::filesystem::create_symlink(cartella / "bersaglio", cartella / "legame");
  std::filesystem::create_symlink(cartella / "nuovo", cartella / "legame_a_niente");
  for (const char* nome : {"esistente", "legame", "legame_a_niente"}) {
    SCOPED_TRACE(nome);
    EXPECT_THROW(invia({.url = s.url() + "/f", .destinazione = cartella / nome}), ErroreFile);
  }
  EXPECT_EQ(test::leggi_file(cartella / "bersaglio"), "da non toccare");
  EXPECT_EQ(test::leggi_file(cartella / "esistente"), "di prima");
  EXPECT_FALSE(std::filesystem::exists(cartella / "nuovo"));

  invia({.url = s.url() + "/f", .destinazione = cartella / "nuovo"});
  EXPECT_EQ(test::leggi_file(cartella / "nuovo"), "scaricato");
  EXPECT_EQ(std::filesystem::status(cartella / "nuovo").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// ---- time-outs and lost connections -------------------------------------------------------------

TEST(Http, ASilentServerEndsAtTheAnswerTimeOut) {
  ServerFinto s;
  s.prepara("POST", "/v1/audio/transcriptions", RispostaFinta::silenzio());
  const ErroreTrasporto e = fallimento_trasporto({.metodo = Metodo::post,
                                                  .url = s.url() + "/v1/audio/transcriptions",
                                                  .corpo = corpo_json({{"a", 1}}),
                                                  .tempi = {5, 0.5}});
  EXPECT_EQ(e.tipo(), Tipo::tempo_risposta);
  EXPECT_EQ(e.what(), "Read timeout: POST " + s.url() +
                          "/v1/audio/transcriptions: nothing received for 0.5 s");
  EXPECT_EQ(errori::classifica(e), errori::RETE);
  EXPECT_EQ(s.numero_richieste(), 1u);
}

TEST(Http, AnAnswerThatKeepsFlowingMayOutlastTheAnswerTimeOut) {
  // Six pieces 300 ms apart: about 1.8 s in all, never more than 0.3 s of silence.
  std::string dati;
  for (int i = 0; i < 6000; ++i) dati += static_cast<char>('a' + i % 26);
  ServerFinto s;
  s.prepara("GET", "/lento", RispostaFinta::goccia(dati, 6, 300ms));
  const Risposta r = esegui({.url = s.url() + "/lento", .tempi = {5, 1.0}});
  EXPECT_EQ(r.corpo, dati);
}

TEST(Http, AServerSilentBetweenPiecesForLongerThanTheAnswerTimeOutFails) {
  ServerFinto s;
  s.prepara("GET", "/lento", RispostaFinta::goccia(std::string(100, 'a'), 2, 1500ms));
  const ErroreTrasporto e = fallimento_trasporto({.url = s.url() + "/lento", .tempi = {5, 0.5}});
  EXPECT_EQ(e.tipo(), Tipo::tempo_risposta);
}

TEST(Http, AConnectionThatNeverCompletesEndsAtTheConnectTimeOut) {
  PortaMuta muta;
  // The answer time-out is shorter on purpose: it must not run while connecting.
  const ErroreTrasporto e =
      fallimento_trasporto({.url = muta.url() + "/v1/login", .tempi = {1.0, 0.2}});
  EXPECT_EQ(e.tipo(), Tipo::tempo_connessione);
  EXPECT_EQ(e.what(), "Connection timeout: GET " + muta.url() +
                          "/v1/login: no connection within 1 s (Timeout was reached)");
  EXPECT_EQ(errori::classifica(e), errori::RETE);
}

TEST(Http, ARefusedConnectionNamesTheConnection) {
  const int porta = test::porta_chiusa();
  const ErroreTrasporto e = fallimento_trasporto(
      {.metodo = Metodo::post,
       .url = "http://127.0.0.1:" + std::to_string(porta) + "/v1/chat/completions",
       .query = {{"key", "sk-segreto"}},
       .intestazioni = {{"Authorization", "Bearer sk-segreto"}}});
  EXPECT_EQ(e.tipo(), Tipo::connessione);
  // The port stays in the text: which service refused is told by it.
  EXPECT_EQ(e.what(), "Connection failed: POST http://127.0.0.1:" + std::to_string(porta) +
                          "/v1/chat/completions: Couldn't connect to server (Connection refused)");
  EXPECT_EQ(errori::classifica(e), errori::RETE);
}

TEST(Http, AConnectionDroppedBeforeTheAnswerIsLost) {
  ServerFinto s;
  s.prepara("POST", "/v1/messages", RispostaFinta::chiudi());
  const ErroreTrasporto e = fallimento_trasporto(
      {.metodo = Metodo::post, .url = s.url() + "/v1/messages", .corpo = corpo_json({{"a", 1}})});
  EXPECT_EQ(e.tipo(), Tipo::interrotta);
  EXPECT_EQ(e.what(), "Connection lost: POST " + s.url() +
                          "/v1/messages: Server returned nothing (no headers, no data)");
  EXPECT_EQ(errori::classifica(e), errori::RETE);
}

TEST(Http, AServerWhoseCertificateIsNotTrustedIsRefused) {
  ServerTls server;
  const Richiesta r{.url = server.url("/v1/login"),
                    .intestazioni = {{"Authorization", "Bearer t0k"}}};
  const ErroreTrasporto e = fallimento_trasporto(r);
  EXPECT_EQ(e.tipo(), Tipo::connessione);
  EXPECT_EQ(e.what(), "Connection failed: GET " + server.url("/v1/login") +
                          ": SSL peer certificate or SSH remote key was not OK");
  EXPECT_EQ(errori::classifica(e), errori::RETE);
  EXPECT_FALSE(prepara_connessione(r));
  EXPECT_EQ(server.raggiunto(), 0);
}

// The connection opened when the key goes down carries the transcription sent by a worker after
// the release: no new TCP or TLS handshake then.
TEST(Http, AConnectionPreparedAheadCarriesTheNextRequestFromAnyThread) {
  for (const bool preparata : {false, true}) {
    SCOPED_TRACE(preparata ? "prepared" : "cold");
    ServerTls server;
    const Richiesta r{.metodo = Metodo::post,
                      .url = server.url("/openai/v1/audio/transcriptions"),
                      .corpo = corpo_json({{"a", 1}}),
                      .autorita = server.autorita()};
    if (preparata) {
      ASSERT_TRUE(prepara_connessione(r));
    }
    Risposta risposta;
    std::thread lavoro([&] { risposta = invia(r); });
    lavoro.join();
    EXPECT_EQ(risposta.stato, 200);
    EXPECT_EQ(risposta.corpo, R"({"text":"ciao"})");
    EXPECT_EQ(risposta.connessioni_aperte, preparata ? 0 : 1);
  }
}

// ---- name resolution ----------------------------------------------------------------------------

TEST(Http, TheResolveEntryListsIpv4AddressesFirst) {
  using risoluzione::Indirizzo;
  EXPECT_EQ(voce_risoluzione("api.groq.com", 443,
                             {{true, "2001:db8::1"},
                              {false, "192.0.2.7"},
                              {true, "2001:db8::2"},
                              {false, "192.0.2.1"}}),
            "api.groq.com:443:192.0.2.7,192.0.2.1,[2001:db8::1],[2001:db8::2]");
}

// Records the host names it is asked for and answers with a fixed list.
struct RisolutoreFinto {
  std::vector<risoluzione::Indirizzo> risposta;
  std::shared_ptr<std::vector<std::string>> chiesti = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<std::mutex> blocco = std::make_shared<std::mutex>();
  Risolutore operator()() const {
    return [r = risposta, c = chiesti, b = blocco](const std::string& host) {
      std::lock_guard l(*b);
      c->push_back(host);
      return r;
    };
  }
};

std::vector<std::string> tentativi(const std::vector<std::string>& traccia) {
  std::vector<std::string> v;
  for (const auto& riga : traccia) {
    if (riga.find("Trying ") != std::string::npos)
      v.push_back(riga.substr(riga.find("Trying ") + 7));
  }
  return v;
}

TEST(Http, AHostWithBothFamiliesIsReachedThroughItsIpv4AddressFirst) {
  ServerFinto s;
  s.prepara("GET", "/ciao", RispostaFinta::testo(200, "ciao"));
  // The resolver answers IPv6 first, as many do.
  RisolutoreFinto finto{{{true, "::1"}, {false, "127.0.0.1"}}};
  std::vector<std::string> traccia;

  const Risposta r =
      esegui({.url = "http://doppio.vocara.invalid:" + std::to_string(s.porta()) + "/ciao",
              .risolutore = finto(),
              .traccia = [&](std::string_view riga) { traccia.emplace_back(riga); }});

  EXPECT_EQ(r.corpo, "ciao");
  EXPECT_EQ(r.ip_remoto, "127.0.0.1");
  EXPECT_THAT(*finto.chiesti, ElementsAre("doppio.vocara.invalid"));
  const auto provati = tentativi(traccia);
  ASSERT_FALSE(provati.empty());
  EXPECT_EQ(provati[0], "127.0.0.1:" + std::to_string(s.porta()) + "...");
  EXPECT_EQ(provati.size(), 1u) << "IPv6 was tried although IPv4 answered";
}

TEST(Http, Ipv6StaysAFallbackWhenIpv4Fails) {
  const int porta = test::porta_chiusa();
  RisolutoreFinto finto{{{false, "127.0.0.1"}, {true, "::1"}}};
  std::vector<std::string> traccia;
  const ErroreTrasporto e =
      fallimento_trasporto({.url = "http://doppio.vocara.invalid:" + std::to_string(porta) + "/x",
                            .risolutore = finto(),
                            .traccia = [&](std::string_view riga) { traccia.emplace_back(riga); }});
  EXPECT_EQ(e.tipo(), Tipo::connessione);
  EXPECT_THAT(tentativi(traccia), ElementsAre("127.0.0.1:" + std::to_string(porta) + "...",
                                              "[::1]:" + std::to_string(porta) + "..."));
}

TEST(Http, AHostThatDoesNotResolveFailsAsAConnectionFailure) {
  RisolutoreFinto finto{{}};
  const ErroreTrasporto e = fallimento_trasporto(
      {.url = "https://nessuno.vocara.invalid/v1/login", .risolutore = finto()});
  EXPECT_EQ(e.tipo(), Tipo::connessione);
  EXPECT_STREQ(e.what(),
               "Connection failed: GET https://nessuno.vocara.invalid/v1/login: Couldn't resolve "
               "host name (dns)");
  EXPECT_EQ(errori::classifica(e), errori::RETE);
}

TEST(Http, ASlowResolverIsBoundByTheConnectTimeOut) {
  struct Cancello {
    std::mutex m;
    std::condition_variable cv;
    bool aperto = false;
  };
  auto cancello = std::make_shared<Cancello>();
  const Risolutore lento = [cancello](const std::string&) {
    std::unique_lock l(cancello->m);
    cancello->cv.wait(l, [&] { return cancello->aperto; });
    return std::vector<risoluzione::Indirizzo>{};
  };
  const ErroreTrasporto e = fallimento_trasporto(
      {.url = "https://lento.vocara.invalid/x", .tempi = {0.3, 5}, .risolutore = lento});
  {
    std::lock_guard l(cancello->m);
    cancello->aperto = true;
  }
  cancello->cv.notify_all();
  EXPECT_EQ(e.tipo(), Tipo::tempo_connessione);
  EXPECT_STREQ(e.what(),
               "Connection timeout: GET https://lento.vocara.invalid/x: the host name was not "
               "resolved within 0.3 s (dns)");
}

TEST(Http, WithAProxyTheRequestGoesThroughItAndResolutionIsLeftToCurl) {
  ServerFinto proxy;
  proxy.prepara("GET", "http://sito.vocara.invalid/download/latest.json",
                RispostaFinta::json(200, {{"versione", "2.0"}}));
  test::VariabileAmbiente variabile("http_proxy", proxy.url().c_str());
  RisolutoreFinto finto{{{false, "127.0.0.1"}}};

  const Risposta r =
      esegui({.url = "http://sito.vocara.invalid/download/latest.json", .risolutore = finto()});

  EXPECT_EQ(r.json()["versione"], "2.0");
  EXPECT_TRUE(finto.chiesti->empty());
  ASSERT_EQ(proxy.numero_richieste(), 1u);
  EXPECT_EQ(proxy.richieste()[0].intestazione("Host"), "sito.vocara.invalid");
}

// ---- threads ------------------------------------------------------------------------------------

TEST(Http, CallsFromSeveralThreadsAtOnceEachGetTheirOwnAnswer) {
  ServerFinto s;
  s.prepara("POST", "/eco", test::Gestore([](const test::RichiestaRicevuta& q) {
              return RispostaFinta::testo(200, q.corpo);
            }));
  std::atomic<int> giuste{0};
  std::vector<std::thread> fili;
  for (int f = 0; f < 4; ++f) {
    fili.emplace_back([&, f] {
      for (int i = 0; i < 3; ++i) {
        const std::string corpo = std::to_string(f) + "-" + std::to_string(i);
        const Risposta r = esegui({.metodo = Metodo::post,
                                   .url = s.url() + "/eco",
                                   .corpo = CorpoTesto{corpo, "text/plain"}});
        if (r.corpo == corpo) ++giuste;
      }
    });
  }
  for (auto& f : fili) f.join();
  EXPECT_EQ(giuste, 12);
  EXPECT_EQ(s.numero_richieste(), 12u);
}

}  // namespace
}  // namespace vocara::http
