// Checks on the catalogue files themselves: what a translator's slip would break.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "traduzioni/traduzioni.h"
#include "vocara_traduzioni_incorporati.h"

namespace vocara::traduzioni {
namespace {

std::vector<Catalogo::File> file_incorporati() {
  return {{"it", file_catalogo::it()}, {"en", file_catalogo::en()}, {"de", file_catalogo::de()},
          {"fr", file_catalogo::fr()}, {"es", file_catalogo::es()}, {"pt", file_catalogo::pt()},
          {"hi", file_catalogo::hi()}};
}

std::set<std::string> segnaposti(std::string_view testo) {
  static const std::regex graffe(R"(\{[^{}]*\})");
  std::set<std::string> trovati;
  const std::string copia(testo);
  for (auto it = std::sregex_iterator(copia.begin(), copia.end(), graffe);
       it != std::sregex_iterator(); ++it) {
    trovati.insert(it->str());
  }
  return trovati;
}

// A missing text reads as empty here: the key test reports the missing key itself.
std::string_view testo_di(std::string_view lingua, std::string_view chiave) {
  return catalogo().cerca(lingua, chiave).value_or("");
}

bool inizia_con(std::string_view testo, std::string_view prefisso) {
  return testo.substr(0, prefisso.size()) == prefisso;
}

TEST(FileCatalogo, EveryFileIsAnObjectOfNonEmptyTextsWithoutRepeatedKeys) {
  for (const auto& f : file_incorporati()) {
    SCOPED_TRACE(std::string(f.lingua));
    // A repeated key would silently lose one of its texts, so count the keys as they are read.
    int chiavi_lette = 0;
    const auto conta = [&](int profondita, nlohmann::ordered_json::parse_event_t evento,
                           nlohmann::ordered_json&) {
      if (evento == nlohmann::ordered_json::parse_event_t::key && profondita == 1) ++chiavi_lette;
      return true;
    };
    nlohmann::ordered_json radice;
    ASSERT_NO_THROW(radice = nlohmann::ordered_json::parse(f.json, conta));
    ASSERT_TRUE(radice.is_object());
    EXPECT_EQ(static_cast<int>(radice.size()), chiavi_lette) << "a key appears twice";
    for (const auto& [chiave, valore] : radice.items()) {
      ASSERT_TRUE(valore.is_string()) << chiave;
      EXPECT_FALSE(valore.get<std::string>().empty()) << chiave;
    }
  }
}

TEST(FileCatalogo, EveryLanguageHasExactlyTheItalianKeysInTheSameOrder) {
  const auto& italiane = catalogo().chiavi("it");
  // The 198 keys of the first catalogue, and those added since: none was lost.
  EXPECT_GE(italiane.size(), 198u);
  for (const auto& [codice, nome] : NOMI_NATIVI) {
    EXPECT_EQ(catalogo().chiavi(codice), italiane) << codice;
  }
}

TEST(FileCatalogo, PlaceholdersSurviveInEveryLanguageAndNoneIsInvented) {
  const std::map<std::string, std::set<std::string>> attesi = {
      {"assist_ok", {"{n}"}},
      {"pres_scena_2", {"{hotkey}"}},
      {"motore_senza_chiave", {"{provider}"}},
      {"apikey_campo", {"{provider}"}},
      {"apikey_mostra_nome", {"{provider}"}},
      {"apikey_nascondi_nome", {"{provider}"}},
      {"vocab_conteggio", {"{n}"}},
      {"vocab_parola_doppia", {"{parola}"}},
      {"vocab_aggiunta", {"{parola}"}},
      {"vocab_modificata", {"{parola}"}},
      {"vocab_rimosse", {"{n}"}},
      {"vocab_arrivate", {"{n}", "{parole}"}},
      {"sap_punto", {"{n}", "{m}"}},
      {"toast_storia_illeggibile", {"{nome}"}},
      {"err_modello_sconosciuto", {"{provider}", "{modello}", "{vicino}"}},
      {"sat_riscrivi", {"{n}"}},
  };
  for (const auto& chiave : catalogo().chiavi("it")) {
    const auto trovato = attesi.find(chiave);
    const std::set<std::string> previsti =
        trovato == attesi.end() ? std::set<std::string>{} : trovato->second;
    for (const auto& [codice, nome] : NOMI_NATIVI) {
      EXPECT_EQ(segnaposti(testo_di(codice, chiave)), previsti) << codice << " " << chiave;
    }
  }
}

TEST(FileCatalogo, WarningSignStartsTheSameToastsInEveryLanguage) {
  const std::string_view avviso = "⚠ ";
  int toast_di_avviso = 0;
  for (const auto& chiave : catalogo().chiavi("it")) {
    const bool in_inglese = inizia_con(testo_di("en", chiave), avviso);
    toast_di_avviso += in_inglese;
    for (const auto& [codice, nome] : NOMI_NATIVI) {
      const auto testo = testo_di(codice, chiave);
      EXPECT_EQ(inizia_con(testo, avviso), in_inglese) << codice << " " << chiave;
      // Exactly one space after the sign, and no sign anywhere else in the text.
      EXPECT_EQ(testo.find("⚠", in_inglese ? avviso.size() : 0), std::string_view::npos)
          << codice << " " << chiave;
      if (in_inglese) {
        EXPECT_NE(testo.substr(avviso.size(), 1), " ") << codice << " " << chiave;
      }
    }
  }
  EXPECT_EQ(toast_di_avviso, 17);
}

TEST(FileCatalogo, TextsOfTheDictationCoreAndBarAreExactInEnglishAndItalian) {
  struct Riga {
    std::string_view chiave, inglese, italiano;
  };
  const Riga righe[] = {
      {"overlay_rec", "●  Recording…", "●  Sto registrando…"},
      {"overlay_lavoro", "…  Transcribing", "…  Sto trascrivendo"},
      {"overlay_riprova", "↻  Retry sending", "↻  Riprova a inviare"},
      {"toast_offline",
       "⚠ No internet connection — dictation resumes as soon as you are back online",
       "⚠ Nessuna connessione a internet — la dettatura riparte appena torna la rete"},
      {"toast_serve_chiave", "⚠ Add an API key in settings to start dictating",
       "⚠ Inserisci una API key dalle impostazioni per dettare"},
      {"toast_dettato_in_attesa",
       "Dictation kept aside — click “Retry sending” when you are back online (✕ to discard it)",
       "Dettato tenuto da parte — clicca «Riprova a inviare» quando torna la rete (✕ per "
       "scartarlo)"},
      {"toast_incolla", "Text copied to clipboard — press Ctrl+V to paste it",
       "Testo copiato negli appunti — premi Ctrl+V per incollarlo"},
      {"toast_llm_rifiuto", "⚠ The AI didn't process the text — transcript pasted instead",
       "⚠ L'AI non ha elaborato il testo — incollata la trascrizione"},
      {"toast_login_scaduto", "⚠ Session expired — sign in again from the Account window",
       "⚠ Accesso scaduto — entra di nuovo dalla finestra Account"},
      {"err_audio", "⚠ Microphone unavailable — check that it is connected and enabled",
       "⚠ Microfono non disponibile — controlla che sia collegato e attivo"},
      {"err_rete", "⚠ No internet connection — check your network and try again",
       "⚠ Nessuna connessione a internet — controlla la rete e riprova"},
      {"err_limite_propria", "⚠ Your AI account is out of credit — text pasted without polishing",
       "⚠ Il tuo account AI ha esaurito i crediti — incollato il testo senza rifiniture"},
      {"err_limite_servizio", "⚠ AI service unavailable right now — text pasted without polishing",
       "⚠ Servizio AI non disponibile al momento — incollato il testo senza rifiniture"},
      {"err_servizio_propria", "⚠ The AI service returned an error — details in the Activity log",
       "⚠ Il servizio AI ha restituito un errore — dettagli nel registro Attività"},
      {"err_servizio", "⚠ Temporary service problem — try again shortly (reported to support)",
       "⚠ Problema temporaneo del servizio — riprova tra poco (segnalato all'assistenza)"},
      {"cmd_niente_da_fare", "With “Verbatim” and “Original” there is nothing to change",
       "Con «Trascrizione fedele» e «Originale» non c'è niente da cambiare"},
      {"cmd_selezione_cambiata",
       "The selection changed: nothing was touched, the new text is on the clipboard",
       "La selezione è cambiata: non ho toccato niente, il testo nuovo è negli appunti"},
      {"cmd_annulla", "Undo", "Annulla"},
      {"cmd_ripristinato", "Restored", "Ripristinato"},
      {"cmd_troppo_lungo", "Selection too long", "Selezione troppo lunga"},
      {"agg_pronta", "New Vocara version ready", "Nuova versione di Vocara pronta"},
      {"agg_riavvia", "Restart and update", "Riavvia e aggiorna"},
      {"agg_corso", "Checking for updates...", "Controllo aggiornamenti..."},
      {"agg_ultima", "You're on the latest version", "Sei già all'ultima versione"},
      {"agg_errore", "Update check failed — try again later",
       "Controllo aggiornamenti non riuscito — riprova più tardi"},
      {"vocab_salvato", "Dictionary saved", "Dizionario salvato"},
      {"vocab_salva_errore", "Couldn't save the dictionary",
       "Non sono riuscito a salvare il dizionario"},
      {"dizionario_sync", "Dictionary synced to the cloud", "Dizionario allineato al cloud"},
      {"mic_predef", "(Windows default)", "(predefinito di Windows)"},
      {"lingua_auto", "Automatic (detected)", "Automatica (rilevamento)"},
      {"uscita_originale", "Original (don't translate)", "Originale (non tradurre)"},
      {"breve_uscita_orig", "ORIG", "ORIG"},
      {"stile_neutro", "Neutral", "Neutro"},
      {"mod_nessuna", "Verbatim transcript", "Trascrizione fedele"},
      {"mod_pulizia", "Corrected text", "Testo corretto"},
      {"mod_riscrivi", "Fluent rewrite", "Riscrittura fluida"},
      {"mod_riassumi", "Summary", "Riassunto"},
      {"mod_coding", "AI coding prompt", "Prompt per AI (coding)"},
      {"stile_formale", "Formal", "Formale"},
      {"stile_informale", "Informal", "Informale"},
      {"stile_breve", "Concise", "Sintetico"},
  };
  for (const auto& r : righe) {
    EXPECT_EQ(catalogo().cerca("en", r.chiave), r.inglese) << r.chiave;
    EXPECT_EQ(catalogo().cerca("it", r.chiave), r.italiano) << r.chiave;
  }
}

TEST(FileCatalogo, ThousandsSeparatorFollowsEachLanguage) {
  const std::map<std::string_view, std::string_view> attesi = {
      {"it", "."}, {"en", ","}, {"de", "."}, {"fr", " "}, {"es", "."}, {"pt", "."}, {"hi", ","}};
  for (const auto& [codice, separatore] : attesi) {
    EXPECT_EQ(catalogo().cerca(codice, "sep_migliaia"), separatore) << codice;
  }
}

}  // namespace
}  // namespace vocara::traduzioni
