// The rules of the History, Dictionary and Settings pages and of the session log.
#include <gtest/gtest.h>

#include "gui/logica/diario.h"
#include "gui/logica/dizionario.h"
#include "gui/logica/provider.h"
#include "gui/logica/registro.h"

namespace vocara::gui {

// A model as a failing check names it.
void PrintTo(const ModelloSuggerito& m, std::ostream* os) {
  *os << m.nome << (m.non_offerto ? " (not offered)" : "");
}

namespace {

std::string ripeti(std::string_view pezzo, std::size_t volte) {
  std::string s;
  for (std::size_t i = 0; i < volte; ++i) s += pezzo;
  return s;
}

TEST(Diario, ThePreviewIsOneParagraphCutAt320Characters) {
  struct Caso {
    std::string testo;
    std::string attesa;
  };
  const std::string hindi = "नमस्ते";  // 6 code points, 18 bytes
  const Caso casi[] = {
      {"one\ntwo\r\nthree\rfour", "one two three four"},
      {ripeti("a", 320), ripeti("a", 320)},
      {ripeti("a", 321), ripeti("a", 320) + "…"},
      // Characters, not bytes: 60 Hindi words of 6 code points are 360 characters.
      {ripeti(hindi, 60), ripeti(hindi, 53) + "नम…"},
      {"", ""},
  };
  for (const Caso& c : casi) EXPECT_EQ(anteprima(c.testo), c.attesa) << c.testo.size();
}

TEST(Diario, TheDateLineAndTheEntriesWorthACard) {
  storia::Voce nuova;
  nuova.ora = "10:15";
  nuova.data = "02/03/2025 · 10:15";
  nuova.testo = "ciao";
  storia::Voce vecchia;
  vecchia.ora = "09:00";
  vecchia.testo = "old";
  EXPECT_EQ(riga_data(nuova), "02/03/2025 · 10:15");
  EXPECT_EQ(riga_data(vecchia), "09:00");
  EXPECT_TRUE(da_mostrare(nuova));
  // What a broken item of the file reads as.
  EXPECT_FALSE(da_mostrare(storia::da_json(42)));
  EXPECT_FALSE(da_mostrare(storia::da_json({{"testo", 5}, {"ora", "10:00"}})));
  storia::Voce vuota;
  vuota.testo = " \n ";
  EXPECT_FALSE(da_mostrare(vuota));
}

TEST(Dizionario, ATypedWordIsTrimmedAndRefusedWhenBlankOrAlreadyThere) {
  const std::vector<std::string> parole = {"Vocara", "PortAudio"};
  struct Caso {
    const char* digitata;
    std::optional<std::size_t> modificata;
    const char* parola;
    const char* errore;
  };
  const Caso casi[] = {
      {"  Kubernetes \t", std::nullopt, "Kubernetes", ""},
      {"   ", std::nullopt, "", "vocab_parola_vuota"},
      {"\u00a0\u3000", std::nullopt, "", "vocab_parola_vuota"},
      {"", std::nullopt, "", "vocab_parola_vuota"},
      {" Vocara ", std::nullopt, "Vocara", "vocab_parola_doppia"},
      // Words are compared exactly: case counts.
      {"vocara", std::nullopt, "vocara", ""},
      // An entry being edited may keep its own word, not take another's.
      {"Vocara", 0, "Vocara", ""},
      {"Vocara", 1, "Vocara", "vocab_parola_doppia"},
  };
  for (const Caso& c : casi) {
    const ParolaValutata v = valuta_parola(c.digitata, parole, c.modificata);
    EXPECT_EQ(v.parola, c.parola) << c.digitata;
    EXPECT_EQ(v.errore, c.errore) << c.digitata;
  }
}

TEST(Dizionario, TheWordsAMergeBrought) {
  EXPECT_EQ(parole_nuove({"alfa", "beta"}, {"beta", "gamma", "alfa"}),
            (std::vector<std::string>{"gamma"}));
  EXPECT_TRUE(parole_nuove({"alfa"}, {"alfa"}).empty());
  EXPECT_EQ(parole_nuove({}, {"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

TEST(Provider, APastedKeyLosesEveryBlank) {
  struct Caso {
    const char* incollata;
    const char* chiave;
  };
  const Caso casi[] = {
      {"gsk_abc123", "gsk_abc123"},
      {"  gsk_abc123 \n", "gsk_abc123"},
      {"sk-proj-AAAA\r\nBBBB", "sk-proj-AAAABBBB"},
      {"\tsk-ant 123\t", "sk-ant123"},
      {"\u200bgsk_x\ufeff", "gsk_x"},
      {" \n ", ""},
  };
  for (const Caso& c : casi) EXPECT_EQ(pulisci_chiave(c.incollata), c.chiave) << c.incollata;
}

TEST(Provider, GroqAndOpenAIKeysServeBothSections) {
  using Destinazioni = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(destinazioni_chiave("stt", "groq"), (Destinazioni{{"stt", "groq"}, {"llm", "groq"}}));
  EXPECT_EQ(destinazioni_chiave("stt", "openai"),
            (Destinazioni{{"stt", "openai"}, {"llm", "openai"}}));
  EXPECT_EQ(destinazioni_chiave("stt", "deepgram"), (Destinazioni{{"stt", "deepgram"}}));
  EXPECT_EQ(destinazioni_chiave("llm", "anthropic"), (Destinazioni{{"llm", "anthropic"}}));
}

TEST(Provider, SuggestedModelsFollowTheProvidersListAndKeepTheConfiguredOne) {
  using Elenco = std::optional<std::vector<std::string>>;
  using Suggeriti = std::vector<ModelloSuggerito>;
  struct Caso {
    const char* nome;
    const char* sezione;
    const char* provider;
    const char* configurato;
    Elenco elencati;
    Suggeriti attesi;
  };
  const std::vector<std::string> groq = {"whisper-large-v3", "openai/gpt-oss-120b",
                                         "qwen/qwen3-32b"};
  const Caso casi[] = {
      {"no list: the built-in one",
       "stt",
       "groq",
       "whisper-large-v3-turbo",
       std::nullopt,
       {{"whisper-large-v3-turbo"}, {"whisper-large-v3"}}},
      {"no list: an own model is not judged",
       "llm",
       "groq",
       "my-own-model",
       std::nullopt,
       {{"my-own-model"}, {"llama-3.3-70b-versatile"}, {"llama-3.1-8b-instant"}}},
      {"the provider's list, the retired default marked",
       "llm",
       "groq",
       "llama-3.3-70b-versatile",
       groq,
       {{"llama-3.3-70b-versatile", true}, {"openai/gpt-oss-120b"}, {"qwen/qwen3-32b"}}},
      {"a listed model is not marked",
       "stt",
       "groq",
       "whisper-large-v3",
       groq,
       {{"whisper-large-v3"}}},
      {"a listed model of the other kind stays, unmarked",
       "stt",
       "groq",
       "qwen/qwen3-32b",
       groq,
       {{"qwen/qwen3-32b"}, {"whisper-large-v3"}}},
      {"an unknown provider", "llm", "sconosciuto", "m", std::nullopt, {{"m"}}},
  };
  for (const Caso& c : casi)
    EXPECT_EQ(modelli_suggeriti(c.sezione, c.provider, c.configurato, c.elencati), c.attesi)
        << c.nome;
  EXPECT_EQ(nome_provider("deepseek"), "DeepSeek");
  EXPECT_EQ(nome_provider("altro"), "altro");
}

TEST(Registro, TheFirstTagIsColouredByItsPrefix) {
  struct Caso {
    const char* riga;
    std::optional<std::pair<std::size_t, std::size_t>> parte;
    const char* colore;
  };
  const Caso casi[] = {
      {"[REC] Sto registrando", {{0, 5}}, "#ff8a80"},
      {"[STT groq 1.2s] testo", {{0, 15}}, "#8ec9ff"},
      {"[LLM anthropic 0.8s] ok", {{0, 20}}, "#a5e8b0"},
      {"ore 10 [REC] dopo", {{7, 12}}, "#ff8a80"},
      {"[ACCOUNT] accesso", std::nullopt, nullptr},
      {"[POLL] guasto", std::nullopt, nullptr},
      {"] prima [REC]", std::nullopt, nullptr},
      {"nessun tag", std::nullopt, nullptr},
      {"[REC senza chiusura", std::nullopt, nullptr},
  };
  for (const Caso& c : casi) {
    const auto tag = tag_da_colorare(c.riga);
    ASSERT_EQ(tag.has_value(), c.parte.has_value()) << c.riga;
    if (!tag) continue;
    EXPECT_EQ(tag->inizio, c.parte->first) << c.riga;
    EXPECT_EQ(tag->fine, c.parte->second) << c.riga;
    EXPECT_STREQ(tag->colore, c.colore) << c.riga;
  }
}

}  // namespace
}  // namespace vocara::gui
