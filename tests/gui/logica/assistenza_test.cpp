#include <gtest/gtest.h>

#include "gui/logica/assistenza.h"
#include "traduzioni/traduzioni.h"

namespace vocara::gui {
namespace {

using Json = nlohmann::ordered_json;

TEST(Assistenza, WhatMayBeSent) {
  const std::pair<const char*, bool> email[] = {
      {"anna@example.it", true},
      {"a@b.c", true},  // five characters
      {"a@.c", false},  // four
      {"anna@example", false},
      {"anna.rossi@example", false},  // the dot must come after the last "@"
      {"x.y@a@b.it", true},
      {"annaexample.it", false},
      {"ä@ö.ü", true},  // characters, not bytes
      {"", false},
  };
  for (const auto& [indirizzo, valido] : email) {
    EXPECT_EQ(email_valida(indirizzo), valido) << indirizzo;
  }
  const std::pair<const char*, bool> messaggi[] = {
      {"123456789", false},
      {"1234567890", true},
      {"   123456789 \n\t", false},
      {"  1234567890  ", true},
      {"èèèèèèèèè", false},  // nine characters in eighteen bytes
      {"", false},
  };
  for (const auto& [messaggio, sufficiente] : messaggi) {
    EXPECT_EQ(messaggio_sufficiente(messaggio), sufficiente) << messaggio;
  }
}

TEST(Assistenza, TheLogExcerptIsTheLastThirtyLinesAfterAnEmptyLineAndItsHeader) {
  std::deque<std::string> righe;
  for (int i = 1; i <= 45; ++i) righe.push_back("[REC] riga " + std::to_string(i));
  std::string atteso = "It stopped working\n\n--- registro tecnico ---";
  for (int i = 16; i <= 45; ++i) atteso += "\n[REC] riga " + std::to_string(i);
  EXPECT_EQ(testo_ticket("It stopped working", true, righe), atteso);
  EXPECT_EQ(testo_ticket("It stopped working", false, righe), "It stopped working");
  EXPECT_EQ(testo_ticket("Short log", true, {"[A] uno", "[B] due"}),
            "Short log\n\n--- registro tecnico ---\n[A] uno\n[B] due");
  EXPECT_EQ(testo_ticket("Empty log", true, {}), "Empty log\n\n--- registro tecnico ---");
}

TEST(Assistenza, EveryCredentialOfTheConfigurationIsHiddenFromATicket) {
  const Json config = Json::parse(R"({
    "hotkey_dettatura": "shift+windows",
    "account": {"email": "anna@example.it", "token": "tok-ABCDEFGH-123"},
    "stt": {"groq": {"api_key": "gsk_CHIAVE_STT_1", "modello": "whisper-large-v3-turbo"},
            "openai": {"api_key": "", "modello": "whisper-1"}},
    "llm": {"anthropic": {"api_key": " sk-ant-XYZ-987 "}, "groq": {"api_key": "short"},
            "altro": {"client_secret": "segreto-lungo-42", "proxy_password": "pw-lunga-99"}},
    "liste": [{"token": "tok-in-una-lista"}]
  })");
  const std::vector<std::string> segreti = segreti_della_config(config);
  EXPECT_EQ(segreti,
            (std::vector<std::string>{"tok-ABCDEFGH-123", "gsk_CHIAVE_STT_1", "sk-ant-XYZ-987",
                                      "segreto-lungo-42", "pw-lunga-99", "tok-in-una-lista"}));
  const std::string ticket =
      "my key gsk_CHIAVE_STT_1 fails\n--- registro tecnico ---\n[ACCOUNT] token tok-ABCDEFGH-123 "
      "and again gsk_CHIAVE_STT_1; anthropic sk-ant-XYZ-987.";
  const std::string pulito = senza_segreti(ticket, segreti);
  EXPECT_EQ(pulito,
            "my key [nascosto] fails\n--- registro tecnico ---\n[ACCOUNT] token [nascosto] and "
            "again [nascosto]; anthropic [nascosto].");
  // The e-mail address, the model names and short values are no credentials and stay.
  EXPECT_EQ(senza_segreti("anna@example.it whisper-1 short", segreti),
            "anna@example.it whisper-1 short");
}

TEST(Assistenza, ASecretInsideALongerOneIsHiddenWithIt) {
  EXPECT_EQ(senza_segreti("x abcdefgh-ijkl y abcdefgh", {"abcdefgh", "abcdefgh-ijkl"}),
            "x [nascosto] y [nascosto]");
}

storia::Voce voce_di_prova() {
  storia::Voce v;
  v.ora = "10:42";
  v.data = "03/05/2025 · 10:42";
  v.testo = "Testo pulito.";
  v.grezzo = "testo grezzo";
  v.lingua = "it";
  v.elaborazione = "pulizia";
  v.stile = "formale";
  v.scrivi_in = "inglese";
  v.stt = "groq";
  v.llm = "anthropic";
  v.durata_s = "3.2";
  return v;
}

TEST(Assistenza, TheDictationRecordCarriesTheEntryAndTakesTheTimeWhenTheDateIsMissing) {
  storia::Voce v = voce_di_prova();
  EXPECT_EQ(record_dettatura(v).dump(),
            R"({"lingua":"it","elaborazione":"pulizia","stile":"formale","scrivi_in":"inglese",)"
            R"("motore_stt":"groq","motore_llm":"anthropic","durata_s":"3.2",)"
            R"("quando":"03/05/2025 · 10:42","grezzo":"testo grezzo","pulito":"Testo pulito."})");
  v.data.clear();
  EXPECT_EQ(record_dettatura(v)["quando"], "10:42");
  EXPECT_EQ(record_dettatura(storia::Voce{})["motore_stt"], "");
}

TEST(Assistenza, TheOptionsSummaryNeverNamesAnEngine) {
  traduzioni::imposta_lingua("en");
  struct Caso {
    storia::Voce voce;
    const char* atteso;
  };
  storia::Voce selezione;
  selezione.sorgente = "selezione";
  selezione.lingua = "it";
  selezione.elaborazione = "pulizia";
  selezione.scrivi_in = "inglese";
  selezione.stt = "groq";
  selezione.llm = "vocara";
  storia::Voce annullata = selezione;
  annullata.annullata = true;
  storia::Voce vuota;
  storia::Voce comando;
  comando.elaborazione = "comando";
  comando.istruzione = "più breve";
  storia::Voce traduzione;
  traduzione.elaborazione = "traduzione_selezione";
  traduzione.scrivi_in = "tedesco";
  const Caso casi[] = {
      {selezione, "Selected text · it · pulizia · Neutral · inglese"},
      {annullata, "Restored · Selected text · it · pulizia · Neutral · inglese"},
      {voce_di_prova(), "it · pulizia · formale · inglese"},
      {vuota, "Automatic (detected) · Corrected text · Neutral"},
      {comando, "Rewrite · «più breve»"},
      {traduzione, "Translate · tedesco"},
  };
  for (const Caso& c : casi) EXPECT_EQ(riassunto_opzioni(c.voce), c.atteso);
}

TEST(Assistenza, ReadableTimeIsTheMinuteOfAnIsoTimestamp) {
  const std::pair<const char*, const char*> casi[] = {
      {"2025-05-03T10:42:17.123456+00:00", "2025-05-03 10:42"},
      {"2025-05-03 10:42", "2025-05-03 10:42"},
      {"ieri", "ieri"},
      {"", ""},
  };
  for (const auto& [quando, atteso] : casi) EXPECT_EQ(quando_leggibile(quando), atteso);
}

TEST(Assistenza, TheTicketListAsThePageDrawsIt) {
  const Json lista = Json::parse(R"([
    {"numero": 12, "oggetto": "Mic", "stato": "attesa_utente",
     "messaggi": [{"da": "utente", "quando": "2025-05-03T10:42:00", "testo": "It stops"},
                  {"da": "assistenza", "quando": "2025-05-03T11:00:00", "testo": "Try this"},
                  "not a message"]},
    {"numero": "13", "oggetto": "No state"},
    "not a ticket",
    {"oggetto": null, "stato": "nuovo_stato", "messaggi": {}}
  ])");
  const std::vector<Ticket> t = leggi_ticket(lista);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].numero, 12);
  EXPECT_EQ(t[0].stato, "attesa_utente");
  ASSERT_EQ(t[0].messaggi.size(), 2u);
  EXPECT_FALSE(t[0].messaggi[0].da_assistenza);
  EXPECT_TRUE(t[0].messaggi[1].da_assistenza);
  EXPECT_EQ(t[0].messaggi[1].testo, "Try this");
  EXPECT_EQ(t[1].numero, 13);
  EXPECT_EQ(t[1].stato, "aperto");
  EXPECT_TRUE(t[1].messaggi.empty());
  EXPECT_EQ(t[2].oggetto, "");
  EXPECT_EQ(t[2].stato, "nuovo_stato");
  EXPECT_TRUE(leggi_ticket(Json::object()).empty());
  EXPECT_TRUE(leggi_ticket(Json()).empty());
}

TEST(Assistenza, AStatusUnknownToTheCatalogueShowsItsKey) {
  traduzioni::imposta_lingua("en");
  EXPECT_EQ(traduzioni::t(chiave_stato("attesa_utente")), "We replied");
  EXPECT_EQ(traduzioni::t(chiave_stato("nuovo_stato")), "assist_stato_nuovo_stato");
}

}  // namespace
}  // namespace vocara::gui
