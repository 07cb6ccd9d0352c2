#include "banco_dettatura.h"

namespace vocara::dettatura::test {
namespace {

using namespace std::chrono_literals;

class Comandi : public BancoDettatura {
 protected:
  std::string selezione_attuale = "testo selezionato";
  void SetUp() override {
    BancoDettatura::SetUp();
    selezione = [this] {
      std::scoped_lock l(registro.m);
      return selezione_attuale;
    };
  }
  void applica(const std::string& testo = "testo selezionato") {
    EXPECT_TRUE(app->applica_alla_selezione(testo));
    ASSERT_TRUE(app->attendi_lavori(10s));
  }
  std::vector<std::string> avvisi() const {
    return registro.con([&] { return registro.avvisi; });
  }
};

TEST_F(Comandi, VerbatimWithoutOutputLanguageHasNothingToDo) {
  config->imposta("modalita", "nessuna");
  avvia();
  EXPECT_FALSE(app->applica_alla_selezione("ciao"));
  EXPECT_EQ(avvisi(), (std::vector<std::string>{t("cmd_niente_da_fare")}));
  EXPECT_EQ(provider.numero_richieste(), 0u);
}

TEST_F(Comandi, ReplacesTheSelectionOffersUndoAndStoresTheEntry) {
  config->imposta("modalita", "riscrivi");
  config->imposta("stile", "formale");
  avvia();
  risponde_ai("Testo riscritto.");
  applica();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Testo riscritto."}));
  EXPECT_EQ(avvisi(), (std::vector<std::string>{t("cmd_annulla")}));
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
  const auto v = app->storia().at(0);
  EXPECT_EQ(v.grezzo, "testo selezionato");
  EXPECT_EQ(v.sorgente, "selezione");
  EXPECT_EQ(v.stile, "formale");  // the rewrite takes a style
  EXPECT_EQ(v.llm, "groq");
  EXPECT_EQ(v.stt, "");
  EXPECT_EQ(v.durata_s, "");

  // Undo through the notice's click, within its ten seconds.
  std::function<void()> click = registro.con([&] { return registro.click_avvisi.back(); });
  EXPECT_FALSE(app->storia().at(0).annullata);
  click();
  EXPECT_EQ(registro.con([&] { return registro.annullamenti; }), 1);
  EXPECT_EQ(avvisi().back(), t("cmd_ripristinato"));
  EXPECT_TRUE(app->storia().at(0).annullata) << "History still shows the command as applied";
  click();  // a second click finds nothing to undo
  EXPECT_EQ(registro.con([&] { return registro.annullamenti; }), 1);
  // The session log says what was done and undone, never the texts.
  EXPECT_TRUE(nel_log("[SELEZIONE] riscrivi formale (groq): 17 caratteri sostituiti da 16."));
  EXPECT_TRUE(nel_log("[SELEZIONE] Comando annullato: testo originale ripristinato."));
  for (const auto& riga : log()) {
    EXPECT_EQ(riga.find("testo selezionato"), std::string::npos) << riga;
    EXPECT_EQ(riga.find("Testo riscritto"), std::string::npos) << riga;
  }
}

TEST_F(Comandi, CorrectedTextTakesNoStyle) {
  config->imposta("modalita", "pulizia");
  config->imposta("stile", "formale");
  avvia();
  risponde_ai("Testo selezionato.");
  applica();
  EXPECT_EQ(app->storia().at(0).stile, "");
}

TEST_F(Comandi, VerbatimWithAnOutputLanguageTranslates) {
  config->imposta("modalita", "nessuna");
  config->imposta("lingua_uscita", "inglese");
  avvia();
  risponde_ai("Selected text");
  applica();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Selected text"}));
}

TEST_F(Comandi, AChangedSelectionPutsTheResultOnTheClipboardOnly) {
  avvia();
  risponde_ai("Risultato.");
  selezione_attuale = "altro testo";
  applica();
  EXPECT_TRUE(incollati().empty());
  EXPECT_EQ(registro.con([&] { return registro.appunti; }),
            (std::vector<std::string>{"Risultato."}));
  EXPECT_EQ(toast(), (std::vector<std::string>{t("cmd_selezione_cambiata")}));
  EXPECT_TRUE(app->storia().empty());

  // Only leading and trailing blanks differ: still the same selection.
  selezione_attuale = "  testo selezionato\n";
  applica();
  EXPECT_EQ(incollati(), (std::vector<std::string>{"Risultato."}));
}

TEST_F(Comandi, WithoutASelectionReaderTheSelectionCountsAsEmpty) {
  selezione = nullptr;
  avvia();
  risponde_ai("Risultato.");
  applica();
  EXPECT_TRUE(incollati().empty());
  EXPECT_EQ(toast(), (std::vector<std::string>{t("cmd_selezione_cambiata")}));
}

TEST_F(Comandi, DiscardedAnswerLeavesTheSelection) {
  avvia();
  risponde_ai("");
  applica();
  EXPECT_TRUE(incollati().empty());
  EXPECT_EQ(toast(), (std::vector<std::string>{t("toast_llm_rifiuto")}));
  EXPECT_NE(log_errori().find("\tLLM_RISPOSTA_NON_VALIDA\tgroq: risposta scartata (selezione)\n"),
            std::string::npos);
}

TEST_F(Comandi, FailuresAndTheMissingEngine) {
  config->imposta_in("/llm/groq/api_key", "");
  avvia();
  applica();
  EXPECT_EQ(beep(), (std::vector<std::string>{"errore"}));
  EXPECT_NE(log_errori().find("\tservizio\tSELEZIONE \t"), std::string::npos) << log_errori();
  EXPECT_NE(log_errori().find(": nessun motore AI configurato\n"), std::string::npos)
      << log_errori();

  config->imposta_in("/account/token", "tok");
  risponde(servizio, "POST", "/v1/cleanup", RispostaFinta::json(401, Json::object()));
  applica();
  EXPECT_EQ(toast().back(), t("toast_login_scaduto"));
  EXPECT_EQ(servizio.richieste().back().json()["sorgente"], "selezione");
  risponde(servizio, "POST", "/v1/cleanup", RispostaFinta::json(429, Json::object()));
  const auto toast_prima = toast().size();
  applica();
  EXPECT_EQ(toast().size(), toast_prima);
  EXPECT_EQ(beep().back(), "errore");
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
}

TEST_F(Comandi, ACancelledCommandDoesNothing) {
  avvia();
  chat(RispostaFinta::json(200, {{"choices", Json::array({{{"message", {{"content", "tardi"}}}}})}})
           .con_ritardo(300ms));
  EXPECT_TRUE(app->applica_alla_selezione("testo selezionato"));
  ASSERT_TRUE(provider.attendi_richieste(1, 10s));
  EXPECT_EQ(app->stato_indicatore(), Stato::lavoro);
  app->annulla_elaborazione();
  ASSERT_TRUE(app->attendi_lavori(10s));
  EXPECT_TRUE(incollati().empty());
  EXPECT_TRUE(beep().empty());
  EXPECT_TRUE(registro.con([&] { return registro.appunti.empty(); }));
  EXPECT_EQ(app->stato_indicatore(), Stato::nascosto);
}

}  // namespace
}  // namespace vocara::dettatura::test
