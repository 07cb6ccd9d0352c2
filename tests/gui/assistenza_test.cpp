// The Support page against a fake service on 127.0.0.1: what a ticket carries (the log excerpt,
// never a credential of the configuration), the report of a dictation, the answers that refuse or
// break a send, the ticket list with its conversation and the reply.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ambiente_gui.h"
#include "fakes/server_finto.h"
#include "gui/pagine/pagina_assistenza.h"
#include "gui/testi.h"

namespace vocara::gui {
namespace {

using test::AmbienteFinestra;
using test::RispostaFinta;
using Json = config::Json;

const char* const CHIAVE_STT = "gsk_MARCATORE_STT_1234";
const char* const CHIAVE_LLM = "sk-ant-MARCATORE-LLM-5678";
const char* const TOKEN = "tok-MARCATORE-ACCOUNT-9012";

class Assistenza : public ::testing::Test {
 protected:
  test::ServerFinto servizio;
  test::VariabileAmbiente api{"VOCARA_URL_API", servizio.url().c_str()};

  static PaginaAssistenza* pagina(AmbienteFinestra& amb) {
    return static_cast<PaginaAssistenza*>(amb.finestra->pagina("nav_assistenza"));
  }
  std::vector<test::RichiestaRicevuta> richieste(const std::string& percorso) const {
    std::vector<test::RichiestaRicevuta> r;
    for (auto& q : servizio.richieste()) {
      if (q.percorso == percorso) r.push_back(q);
    }
    return r;
  }
  // Fills the form and sends it; true once the send has come back.
  static bool invia(AmbienteFinestra& amb, const QString& messaggio,
                    const QString& email = QStringLiteral("anna@example.it")) {
    PaginaAssistenza* p = pagina(amb);
    p->casella()->setPlainText(messaggio);
    p->campo_email()->setText(email);
    p->bottone_invia()->click();
    return amb.attendi([&] { return pagina(amb)->bottone_invia()->isEnabled(); }, 30000);
  }
  static Json config_con_segreti(bool connesso) {
    return {{"account", {{"email", "anna@example.it"}, {"token", connesso ? TOKEN : ""}}},
            {"stt", {{"groq", {{"api_key", CHIAVE_STT}, {"modello", "whisper-large-v3-turbo"}}}}},
            {"llm", {{"anthropic", {{"api_key", CHIAVE_LLM}, {"modello", "claude"}}}}}};
  }
};

TEST_F(Assistenza, ATicketWithTheLogExcerptCarriesNoCredentialOfTheConfiguration) {
  servizio.prepara("POST", "/v1/assistenza",
                   RispostaFinta::json(200, {{"ok", true}, {"numero", 42}, {"url", ""}}));
  servizio.prepara("GET", "/v1/assistenza/mie",
                   RispostaFinta::json(200, {{"ok", true}, {"ticket", Json::array()}}));
  AmbienteFinestra amb(config_con_segreti(true));
  for (int i = 1; i <= 40; ++i) amb.finestra->log("[TEST] riga " + std::to_string(i));
  // Lines that should never exist, as a leak would write them.
  amb.finestra->log(std::string("[TEST] chiave ") + CHIAVE_STT + " e token " + TOKEN);
  amb.finestra->log(std::string("[TEST] anthropic ") + CHIAVE_LLM);
  amb.tick();
  amb.finestra->mostra_pagina("nav_assistenza");
  PaginaAssistenza* p = pagina(amb);
  EXPECT_EQ(p->campo_email()->text(), QStringLiteral("anna@example.it"));
  ASSERT_TRUE(p->allega()->isVisible() || !p->isVisible());
  p->allega()->setChecked(true);
  p->casella()->setPlainText(QStringLiteral("  The microphone stops.\nMy key is ") +
                             QString::fromLatin1(CHIAVE_STT) + QStringLiteral("  "));
  p->bottone_invia()->click();
  EXPECT_FALSE(p->bottone_invia()->isEnabled());
  EXPECT_EQ(p->bottone_invia()->text(), tq("assist_invio"));
  ASSERT_TRUE(amb.attendi([&] { return pagina(amb)->bottone_invia()->isEnabled(); }));

  const auto ticket = richieste("/v1/assistenza");
  ASSERT_EQ(ticket.size(), 1u);
  for (const char* segreto : {CHIAVE_STT, CHIAVE_LLM, TOKEN}) {
    EXPECT_EQ(ticket[0].corpo.find(segreto), std::string::npos) << segreto;
  }
  // The token belongs in the header, which makes the ticket the account's.
  EXPECT_EQ(ticket[0].intestazione("Authorization"), std::string("Bearer ") + TOKEN);
  const Json corpo = ticket[0].json();
  EXPECT_EQ(corpo["email"], "anna@example.it");
  EXPECT_EQ(corpo["categoria"], "problema");
  EXPECT_EQ(corpo["oggetto"], "The microphone stops.");
  const std::string messaggio = corpo["messaggio"];
  EXPECT_TRUE(
      messaggio.starts_with("The microphone stops.\nMy key is [nascosto]\n\n"
                            "--- registro tecnico ---\n"))
      << messaggio;
  EXPECT_TRUE(messaggio.ends_with("[TEST] anthropic [nascosto]")) << messaggio;
  EXPECT_NE(messaggio.find("[TEST] chiave [nascosto] e token [nascosto]"), std::string::npos);
  // Thirty lines: the last 28 of the forty, then the two above.
  EXPECT_EQ(messaggio.find("[TEST] riga 12\n"), std::string::npos);
  EXPECT_NE(messaggio.find("[TEST] riga 13\n"), std::string::npos);
  EXPECT_FALSE(corpo.contains("dettatura"));

  p = pagina(amb);
  EXPECT_EQ(p->riga_esito()->text(),
            QStringLiteral("Request #42 sent. We've emailed you a confirmation."));
  EXPECT_EQ(p->riga_esito()->property("stato"), QStringLiteral("ok"));
  EXPECT_EQ(p->casella()->toPlainText(), QString());
  EXPECT_FALSE(p->allega()->isChecked());
  EXPECT_EQ(p->bottone_invia()->text(), tq("assist_invia"));
  EXPECT_TRUE(amb.nel_log("[ASSISTENZA] Richiesta #42 inviata."));
  // The list is asked for again after a send.
  EXPECT_TRUE(amb.attendi([&] { return richieste("/v1/assistenza/mie").size() >= 2; }));
}

TEST_F(Assistenza, AnInvalidAddressOrATooShortMessageSendsNothing) {
  AmbienteFinestra amb;
  amb.finestra->mostra_pagina("nav_assistenza");
  const std::pair<const char*, const char*> casi[] = {
      {"anna@example", "A long enough message"},
      {"a@.c", "A long enough message"},
      {"anna@example.it", " 123456789 "},
  };
  for (const auto& [email, messaggio] : casi) {
    PaginaAssistenza* p = pagina(amb);
    p->campo_email()->setText(QString::fromUtf8(email));
    p->casella()->setPlainText(QString::fromUtf8(messaggio));
    p->bottone_invia()->click();
    EXPECT_EQ(p->riga_esito()->text(), tq("assist_corto")) << email << messaggio;
    EXPECT_EQ(p->riga_esito()->property("stato"), QStringLiteral("errore"));
    EXPECT_TRUE(p->bottone_invia()->isEnabled());
  }
  EXPECT_EQ(servizio.numero_richieste(), 0u);
}

TEST_F(Assistenza, AFailedSendSaysSoAndKeepsTheFormForAnotherTry) {
  std::optional<RispostaFinta> attuale;
  servizio.prepara("POST", "/v1/assistenza",
                   [&attuale](const test::RichiestaRicevuta&) { return *attuale; });
  AmbienteFinestra amb;
  amb.finestra->mostra_pagina("nav_assistenza");
  pagina(amb)->chip("grazie")->click();
  struct Caso {
    const char* nome;
    RispostaFinta risposta;
    const char* registro;
  };
  const Caso casi[] = {
      {"server error", RispostaFinta::testo(500, "Internal Server Error"), "500"},
      {"not JSON", RispostaFinta::testo(200, "<html>maintenance</html>"), "ErroreRisposta"},
      {"refused", RispostaFinta::json(200, {{"ok", false}, {"errore", "email bloccata"}}),
       "email bloccata"},
      {"not a record", RispostaFinta::json(200, Json::array({1, 2})), "senza esito"},
      {"silence past the time-out", RispostaFinta::silenzio(), "imeout"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    attuale = c.risposta;
    ASSERT_TRUE(invia(amb, QStringLiteral("Thank you for the program!")));
    PaginaAssistenza* p = pagina(amb);
    EXPECT_EQ(p->riga_esito()->text(), tq("assist_errore"));
    EXPECT_EQ(p->riga_esito()->property("stato"), QStringLiteral("errore"));
    EXPECT_EQ(p->casella()->toPlainText(), QStringLiteral("Thank you for the program!"));
    EXPECT_EQ(p->campo_email()->text(), QStringLiteral("anna@example.it"));
    EXPECT_EQ(p->categoria(), "grazie");
    EXPECT_EQ(p->bottone_invia()->text(), tq("assist_invia"));
    const std::string ultima = amb.finestra->registro().righe().back();
    EXPECT_TRUE(ultima.starts_with("[ASSISTENZA] Invio non riuscito: ")) << ultima;
    EXPECT_NE(ultima.find(c.registro), std::string::npos) << ultima;
  }
}

TEST_F(Assistenza, AReportedDictationTravelsWithTheTicketAndEndsWithASuccessfulSend) {
  servizio.prepara("POST", "/v1/assistenza",
                   RispostaFinta::json(200, {{"ok", true}, {"numero", "A-7"}}));
  AmbienteFinestra amb(config_con_segreti(false));
  amb.finestra->mostra_pagina("nav_diario");
  PaginaAssistenza* p = pagina(amb);
  p->casella()->setPlainText(QStringLiteral("typed before the report"));
  p->chip("feedback")->click();
  storia::Voce voce;
  voce.ora = "10:42";
  voce.testo = std::string("Testo con ") + CHIAVE_LLM;
  voce.grezzo = "testo grezzo";
  voce.lingua = "it";
  voce.elaborazione = "pulizia";
  voce.stt = "groq";
  voce.llm = "anthropic";
  voce.durata_s = "3.2";
  amb.finestra->segnala_dettatura(voce);

  EXPECT_EQ(amb.finestra->pagina_attiva(), "nav_assistenza");
  EXPECT_TRUE(p->segnalazione_in_corso());
  EXPECT_EQ(p->titolo_modulo()->text(), tq("assist_segnala_titolo"));
  EXPECT_FALSE(p->scheda()->isHidden());
  EXPECT_EQ(p->casella()->toPlainText(), QString()) << "the typed text gives way to the report";
  EXPECT_EQ(p->casella()->placeholderText(), tq("assist_segnala_hint"));
  EXPECT_EQ(p->categoria(), "problema");
  // Engine names never appear on screen.
  for (QLabel* l : p->scheda()->findChildren<QLabel*>()) {
    EXPECT_FALSE(l->text().contains(QStringLiteral("groq"))) << l->text().toStdString();
    EXPECT_FALSE(l->text().contains(QStringLiteral("anthropic"))) << l->text().toStdString();
  }
  std::vector<QString> valori;
  for (QLabel* l : p->scheda()->findChildren<QLabel*>()) {
    if (l->property("ruolo") == QStringLiteral("valore_scheda")) valori.push_back(l->text());
  }
  EXPECT_EQ(valori,
            (std::vector<QString>{QStringLiteral("yes"), QStringLiteral("it · pulizia · Neutral"),
                                  QStringLiteral("yes")}));
  p->chip("grazie")->click();
  EXPECT_EQ(p->categoria(), "problema") << "a report is a problem report";
  EXPECT_FALSE(p->chip("grazie")->isEnabled());

  ASSERT_TRUE(invia(amb, QStringLiteral("It should have said hello.")));
  const auto ticket = richieste("/v1/assistenza");
  ASSERT_EQ(ticket.size(), 1u);
  EXPECT_FALSE(ticket[0].ha_intestazione("Authorization")) << "signed out: no token";
  const Json corpo = ticket[0].json();
  EXPECT_EQ(corpo["categoria"], "problema");
  EXPECT_EQ(corpo["dettatura"].dump(),
            R"({"lingua":"it","elaborazione":"pulizia","stile":"","scrivi_in":"",)"
            R"("motore_stt":"groq","motore_llm":"anthropic","durata_s":"3.2","quando":"10:42",)"
            R"("grezzo":"testo grezzo","pulito":"Testo con [nascosto]"})");
  EXPECT_EQ(p->riga_esito()->text(),
            QStringLiteral("Request #A-7 sent. We've emailed you a confirmation."));
  EXPECT_FALSE(p->segnalazione_in_corso());
  EXPECT_TRUE(p->scheda()->isHidden());
  EXPECT_EQ(p->titolo_modulo()->text(), tq("assist_dimmi"));
  EXPECT_TRUE(p->chip("grazie")->isEnabled());
  EXPECT_EQ(p->casella()->placeholderText(), tq("assist_dimmi_hint"));
}

TEST_F(Assistenza, TheCloseButtonEndsAReport) {
  AmbienteFinestra amb;
  amb.finestra->segnala_dettatura(storia::Voce{});
  PaginaAssistenza* p = pagina(amb);
  ASSERT_TRUE(p->segnalazione_in_corso());
  p->scheda()->findChild<QPushButton*>(QStringLiteral("chiudi_scheda"))->click();
  EXPECT_FALSE(p->segnalazione_in_corso());
  EXPECT_TRUE(p->scheda()->isHidden());
  EXPECT_EQ(p->titolo_modulo()->text(), tq("assist_dimmi"));
  EXPECT_TRUE(p->chip("feedback")->isEnabled());
}

TEST_F(Assistenza, TheLogGoesOnlyWithAProblem) {
  servizio.prepara("POST", "/v1/assistenza",
                   RispostaFinta::json(200, {{"ok", true}, {"numero", 3}}));
  AmbienteFinestra amb;
  amb.finestra->log("[TEST] una riga");
  amb.tick();
  amb.finestra->mostra_pagina("nav_assistenza");
  PaginaAssistenza* p = pagina(amb);
  p->allega()->setChecked(true);
  p->chip("feedback")->click();
  EXPECT_TRUE(p->allega()->isHidden());
  EXPECT_TRUE(p->allega()->isChecked()) << "the tick is kept while hidden";
  ASSERT_TRUE(invia(amb, QStringLiteral("An idea for the bar")));
  const Json corpo = richieste("/v1/assistenza").at(0).json();
  EXPECT_EQ(corpo["categoria"], "feedback");
  EXPECT_EQ(corpo["messaggio"], "An idea for the bar");
  p->chip("problema")->click();
  EXPECT_FALSE(p->allega()->isHidden());
}

TEST_F(Assistenza, TheSignedInListOpensOneConversationAtATimeAndTakesAReply) {
  const Json ticket = {
      {{"numero", 12},
       {"oggetto", "Mic"},
       {"stato", "attesa_utente"},
       {"messaggi",
        {{{"da", "utente"}, {"quando", "2025-05-03T10:42:11Z"}, {"testo", "It stops"}},
         {{"da", "assistenza"}, {"quando", "2025-05-03T11:05:40Z"}, {"testo", "Try this"}}}}},
      {{"numero", 9}, {"oggetto", "Old"}, {"messaggi", Json::array()}}};
  servizio.prepara("GET", "/v1/assistenza/mie",
                   RispostaFinta::json(200, {{"ok", true}, {"ticket", ticket}}));
  std::optional<RispostaFinta> risposta = RispostaFinta::json(200, {{"ok", true}});
  servizio.prepara("POST", "/v1/assistenza/12/rispondi",
                   [&risposta](const test::RichiestaRicevuta&) { return *risposta; });
  AmbienteFinestra amb(config_con_segreti(true));
  amb.finestra->mostra_pagina("nav_assistenza");
  PaginaAssistenza* p = pagina(amb);
  const auto riga = [&](int n) {
    return p->elenco()->findChild<QFrame*>(QStringLiteral("ticket_%1").arg(n));
  };
  ASSERT_TRUE(amb.attendi([&] { return riga(12) != nullptr; }));
  EXPECT_EQ(richieste("/v1/assistenza/mie").back().intestazione("Authorization"),
            std::string("Bearer ") + TOKEN);
  EXPECT_EQ(riga(12)->findChild<QLabel*>(QStringLiteral("titolo_ticket"))->text(),
            QStringLiteral("#12 · Mic"));
  EXPECT_EQ(riga(12)->findChild<QLabel*>(QStringLiteral("stato_ticket"))->text(),
            QStringLiteral("  We replied  "));
  EXPECT_EQ(riga(9)->findChild<QLabel*>(QStringLiteral("stato_ticket"))->text(),
            QStringLiteral("  Received  "));
  const auto clicca = [&](int n) {
    QTest::mouseClick(riga(n)->findChild<QWidget*>(QStringLiteral("testa_ticket")), Qt::LeftButton);
    amb.tick();
  };
  const std::size_t caricamenti = richieste("/v1/assistenza/mie").size();
  clicca(12);
  ASSERT_EQ(p->numero_aperto(), 12);
  EXPECT_EQ(richieste("/v1/assistenza/mie").size(), caricamenti) << "redrawn, not reloaded";
  std::vector<QString> testate;
  for (QLabel* l : riga(12)->findChildren<QLabel*>()) {
    if (l->text().contains(QStringLiteral("  ·  "))) testate.push_back(l->text());
  }
  EXPECT_EQ(testate, (std::vector<QString>{QStringLiteral("You  ·  2025-05-03 10:42"),
                                           QStringLiteral("Vocara  ·  2025-05-03 11:05")}));
  clicca(12);
  EXPECT_EQ(p->numero_aperto(), std::nullopt);
  clicca(12);
  clicca(9);
  EXPECT_EQ(p->numero_aperto(), 9);
  EXPECT_EQ(riga(12)->findChild<QLineEdit*>(QStringLiteral("campo_risposta")), nullptr);
  clicca(12);

  QLineEdit* campo = riga(12)->findChild<QLineEdit*>(QStringLiteral("campo_risposta"));
  ASSERT_NE(campo, nullptr);
  // Blanks are no reply: nothing is sent and the field keeps them.
  campo->setText(QStringLiteral("   "));
  riga(12)->findChild<QPushButton*>(QStringLiteral("rispondi"))->click();
  EXPECT_EQ(campo->text(), QStringLiteral("   "));
  campo->setText(QStringLiteral("  It works now, thanks  "));
  riga(12)->findChild<QPushButton*>(QStringLiteral("rispondi"))->click();
  EXPECT_EQ(campo->text(), QString());
  ASSERT_TRUE(amb.attendi([&] {
    const auto t = AmbienteFinestra::toast_visibili();
    return std::find(t.begin(), t.end(), "Reply sent.") != t.end();
  }));
  const auto risposte = richieste("/v1/assistenza/12/rispondi");
  ASSERT_EQ(risposte.size(), 1u);
  EXPECT_EQ(risposte[0].corpo, R"({"testo":"It works now, thanks"})");
  EXPECT_TRUE(amb.attendi([&] { return richieste("/v1/assistenza/mie").size() > caricamenti; }));

  risposta = RispostaFinta::testo(500, "boom");
  ASSERT_TRUE(amb.attendi([&] { return riga(12) != nullptr; }));
  clicca(12);
  if (p->numero_aperto() != 12) clicca(12);
  campo = riga(12)->findChild<QLineEdit*>(QStringLiteral("campo_risposta"));
  campo->setText(QStringLiteral("Again"));
  riga(12)->findChild<QPushButton*>(QStringLiteral("rispondi"))->click();
  ASSERT_TRUE(amb.attendi([&] {
    const auto t = AmbienteFinestra::toast_visibili();
    return std::find(t.begin(), t.end(), "⚠ " + traduzioni::t("assist_errore")) != t.end();
  }));
  EXPECT_TRUE(amb.nel_log("[ASSISTENZA] Risposta non inviata: "));
}

TEST_F(Assistenza, SignedOutTheListAsksToSignInAndNoListIsRequested) {
  AmbienteFinestra amb;
  amb.finestra->mostra_pagina("nav_assistenza");
  amb.tick();
  const QLabel* nota = pagina(amb)->elenco()->findChild<QLabel*>(QStringLiteral("nota_elenco"));
  ASSERT_NE(nota, nullptr);
  EXPECT_EQ(nota->text(), tq("assist_accedi_per_vedere"));
  EXPECT_TRUE(richieste("/v1/assistenza/mie").empty());
}

TEST_F(Assistenza, AFailingListIsLoggedAndShownAsNoRequests) {
  servizio.prepara("GET", "/v1/assistenza/mie", RispostaFinta::testo(502, "bad gateway"));
  AmbienteFinestra amb(config_con_segreti(true));
  amb.finestra->mostra_pagina("nav_assistenza");
  ASSERT_TRUE(amb.attendi([&] {
    const QLabel* n = pagina(amb)->elenco()->findChild<QLabel*>(QStringLiteral("nota_elenco"));
    return n && n->text() == tq("assist_nessuna");
  }));
  EXPECT_TRUE(amb.nel_log("[ASSISTENZA] Elenco non disponibile: "));
}

TEST_F(Assistenza, TheMicrophoneDictatesIntoTheMessageBox) {
  AmbienteFinestra amb(config_con_segreti(false));
  amb.finestra->mostra_pagina("nav_assistenza");
  PaginaAssistenza* p = pagina(amb);
  // Tab reaches it, a click leaves the focus to the message box; a screen reader hears its name.
  EXPECT_EQ(p->bottone_microfono()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(p->bottone_microfono()->accessibleName(), tq("detta_avvia"));
  p->bottone_microfono()->click();
  EXPECT_TRUE(amb.app->registrazione_attiva());
  amb.tick();
  EXPECT_EQ(p->bottone_microfono()->property("registrando"), true);
  EXPECT_EQ(p->bottone_microfono()->accessibleName(), tq("detta_stop"));
  amb.app->annulla_registrazione();
  amb.tick();
  EXPECT_EQ(p->bottone_microfono()->property("registrando"), false);
}

}  // namespace
}  // namespace vocara::gui
