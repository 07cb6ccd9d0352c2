#include "dettatura/storia.h"

#include <gtest/gtest.h>

#include <thread>

#include "comune/cartella_temporanea.h"

namespace vocara::storia {
namespace {

using test::CartellaTemporanea;
using test::leggi_file;
using test::scrivi_file;
using Json = nlohmann::ordered_json;

std::time_t alle(int anno, int mese, int giorno, int ora, int minuto) {
  std::tm tm{};
  tm.tm_year = anno - 1900;
  tm.tm_mon = mese - 1;
  tm.tm_mday = giorno;
  tm.tm_hour = ora;
  tm.tm_min = minuto;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

TEST(Storia, AnEntryHasItsThirteenFieldsInOrderAndOneInstant) {
  CartellaTemporanea c;
  Storia s(c / "storia.json", [] { return alle(2025, 3, 7, 14, 32); });
  s.aggiungi({.testo = "Grüße aus München",
              .grezzo = "grüße aus münchen",
              .lingua = "de",
              .elaborazione = "pulizia",
              .stt = "groq",
              .llm = "groq",
              .durata_s = "3.4"});
  const std::string testo = leggi_file(c / "storia.json");
  EXPECT_NE(testo.find("Grüße aus München"), std::string::npos);  // umlauts as themselves
  const Json j = Json::parse(testo);
  ASSERT_EQ(j.size(), 1u);
  std::vector<std::string> campi;
  for (const auto& [k, v] : j[0].items()) campi.push_back(k);
  EXPECT_EQ(campi, (std::vector<std::string>{"ora", "data", "testo", "grezzo", "lingua",
                                             "elaborazione", "stile", "scrivi_in", "stt", "llm",
                                             "durata_s", "istruzione", "sorgente"}));
  EXPECT_EQ(j[0]["ora"], "14:32");
  EXPECT_EQ(j[0]["data"], "07/03/2025 · 14:32");
  EXPECT_EQ(j[0]["istruzione"], "");
  EXPECT_TRUE(testo.starts_with("[\n {\n  \"ora\""));  // one space per level
}

TEST(Storia, The101stEntryPushesOutTheFirst) {
  CartellaTemporanea c;
  Storia s(c / "storia.json");
  for (int i = 1; i <= 101; ++i) s.aggiungi({.testo = "dettatura " + std::to_string(i)});
  const Json j = Json::parse(leggi_file(c / "storia.json"));
  ASSERT_EQ(j.size(), 100u);
  EXPECT_EQ(j.front()["testo"], "dettatura 2");
  EXPECT_EQ(j.back()["testo"], "dettatura 101");
  EXPECT_EQ(Storia(c / "storia.json").copia().size(), 100u);
}

// Once, every unreadable history was read as empty and the next dictation wrote over it.
TEST(Storia, AnUnreadableFileIsSetAsideNeverWrittenOver) {
  struct Caso {
    const char* nome;
    std::string contenuto;
    std::size_t recuperate;
  };
  const Caso casi[] = {
      {"truncated", "[{\"testo\": ", 0},
      {"object", "{\"testo\": \"x\"}", 0},
      {"not_json", "\xFF\xFE", 0},
      // One byte that is not UTF-8: the entries are read with it replaced.
      {"broken_byte",
       R"([{"testo": "uno"}, {"testo": "d)"
       "\xFC"
       R"(e"}])",
       2},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    CartellaTemporanea c;
    scrivi_file(c / "storia.json", caso.contenuto);
    Storia s(c / "storia.json", [] { return alle(2025, 3, 7, 14, 32); });
    const auto accantonato = s.accantonato();
    ASSERT_TRUE(accantonato);
    EXPECT_EQ(accantonato->accantonato, c / "storia-illeggibile-20250307-143200.json");
    EXPECT_EQ(accantonato->recuperate, caso.recuperate);
    EXPECT_EQ(s.copia().size(), caso.recuperate);
    EXPECT_EQ(leggi_file(accantonato->accantonato), caso.contenuto);
    s.aggiungi({.testo = "nuova"});
    EXPECT_EQ(Json::parse(leggi_file(c / "storia.json")).size(), caso.recuperate + 1);
    EXPECT_EQ(leggi_file(accantonato->accantonato), caso.contenuto);
  }
}

TEST(Storia, ALinkInPlaceOfTheFileIsNeitherReadNorFollowed) {
  CartellaTemporanea c;
  scrivi_file(c / "altrove.json", R"([{"testo": "non mia"}])");
  std::filesystem::create_symlink(c / "altrove.json", c / "storia.json");
  Storia s(c / "storia.json", [] { return alle(2025, 3, 7, 14, 32); });
  EXPECT_TRUE(s.copia().empty());
  ASSERT_TRUE(s.accantonato());
  s.aggiungi({.testo = "nuova"});
  EXPECT_FALSE(std::filesystem::is_symlink(c / "storia.json"));
  EXPECT_EQ(leggi_file(c / "altrove.json"), R"([{"testo": "non mia"}])");
}

TEST(Storia, AnUnreadableFileThatCannotBeMovedStaysUntouched) {
  CartellaTemporanea c;
  scrivi_file(c / "storia.json", "[{");
  // Every name it could go to is taken.
  scrivi_file(c / "storia-illeggibile-20250307-143200.json", "x");
  for (int n = 2; n <= 100; ++n) {
    scrivi_file(c / ("storia-illeggibile-20250307-143200-" + std::to_string(n) + ".json"), "x");
  }
  Storia s(c / "storia.json", [] { return alle(2025, 3, 7, 14, 32); });
  ASSERT_TRUE(s.accantonato());
  EXPECT_TRUE(s.accantonato()->accantonato.empty());
  s.aggiungi({.testo = "nuova"});
  EXPECT_EQ(s.copia().size(), 1u);
  EXPECT_EQ(leggi_file(c / "storia.json"), "[{");
}

TEST(Storia, AMissingFileIsNoFault) {
  CartellaTemporanea c;
  Storia s(c / "storia.json");
  EXPECT_FALSE(s.accantonato());
  EXPECT_TRUE(s.copia().empty());
}

TEST(Storia, OldEntriesReadMissingFieldsAsEmpty) {
  CartellaTemporanea c;
  scrivi_file(c / "storia.json",
              "\xEF\xBB\xBF"
              R"([{"testo": "vecchia", "elaborazione": "comando", "istruzione": "traduci"}, 7])");
  const auto voci = Storia(c / "storia.json").copia();
  ASSERT_EQ(voci.size(), 2u);
  EXPECT_EQ(voci[0].testo, "vecchia");
  EXPECT_EQ(voci[0].istruzione, "traduci");
  EXPECT_EQ(voci[0].sorgente, "");
  EXPECT_EQ(voci[1], Voce{});
}

TEST(Storia, AnUndoneCommandIsMarkedInItsNewestEntryAndReadBack) {
  CartellaTemporanea c;
  const auto file = c / "storia.json";
  Storia s(file);
  s.aggiungi({.testo = "Nuovo.", .grezzo = "vecchio", .sorgente = "selezione"});
  s.aggiungi({.testo = "Nuovo.", .grezzo = "vecchio", .sorgente = "selezione"});
  s.aggiungi({.testo = "Nuovo.", .grezzo = "vecchio"});  // a dictation, never a command's entry
  EXPECT_TRUE(s.segna_annullata("Nuovo.", "vecchio"));
  auto voci = s.copia();
  EXPECT_EQ((std::vector<bool>{voci[0].annullata, voci[1].annullata, voci[2].annullata}),
            (std::vector<bool>{false, true, false}));
  // Only undone entries carry the field; the file reads back the same.
  const Json j = Json::parse(leggi_file(file));
  EXPECT_FALSE(j[0].contains("annullata"));
  EXPECT_EQ(j[1]["annullata"], true);
  EXPECT_EQ(Storia(file).copia(), voci);

  EXPECT_TRUE(s.segna_annullata("Nuovo.", "vecchio"));  // the older one, once the newer is undone
  EXPECT_TRUE(s.copia()[0].annullata);
  EXPECT_FALSE(s.segna_annullata("Nuovo.", "vecchio"));
  EXPECT_FALSE(s.segna_annullata("Altro.", "vecchio"));
  EXPECT_FALSE(da_json(Json::parse(R"({"annullata": "si"})")).annullata);
}

TEST(Storia, ClearingLeavesAnEmptyArray) {
  CartellaTemporanea c;
  Storia s(c / "storia.json");
  s.aggiungi({.testo = "riservato"});
  s.svuota();
  EXPECT_TRUE(s.copia().empty());
  EXPECT_EQ(Json::parse(leggi_file(c / "storia.json")), Json::array());
}

// Once, a write that failed (a full disk) was silent: the user learnt it only after a restart.
TEST(Storia, AFailedWriteIsToldOnceAndKeepsTheEntryForTheNextOne) {
  CartellaTemporanea c;
  Storia s(c / "manca" / "storia.json");
  std::vector<std::string> detti;
  s.al_fallimento([&](const std::string& perche) { detti.push_back(perche); });
  s.aggiungi({.testo = "prima"});
  s.aggiungi({.testo = "ancora"});  // still failing: not said again
  ASSERT_EQ(detti.size(), 1u);
  EXPECT_NE(detti[0].find("storia.json"), std::string::npos) << detti[0];
  std::filesystem::create_directory(c / "manca");
  s.aggiungi({.testo = "seconda"});
  EXPECT_EQ(Json::parse(leggi_file(c / "manca" / "storia.json")).size(), 3u);
  // Failing again after a write that worked is news again.
  std::filesystem::remove_all(c / "manca");
  s.svuota();
  EXPECT_EQ(detti.size(), 2u);
}

// Once, a history of 100 MB was read before the hotkey listened: 45 s without dictation at start.
TEST(Storia, ALoadLeftForLaterHoldsUpNoReaderAndEntriesWaitForIt) {
  CartellaTemporanea c;
  Json vecchie = Json::array();
  for (int i = 1; i <= 150; ++i) vecchie.push_back({{"testo", "vecchia " + std::to_string(i)}});
  scrivi_file(c / "storia.json", vecchie.dump());
  {
    Storia s(
        c / "storia.json", [] { return std::time_t{0}; }, Caricamento::dopo);
    EXPECT_TRUE(s.copia().empty());  // nothing read yet, and nothing waited for
    // An entry made meanwhile waits: written before the load, it would replace the file's entries.
    std::thread aggiunta([&] { s.aggiungi({.testo = "nuova"}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s.carica();
    aggiunta.join();
    const auto voci = s.copia();
    ASSERT_EQ(voci.size(), 100u);
    EXPECT_EQ(voci.front().testo, "vecchia 52");
    EXPECT_EQ(voci.back().testo, "nuova");
  }
  {
    // Cleared before the file was read: what the file held is dropped, never shown again.
    Storia s(
        c / "storia.json", [] { return std::time_t{0}; }, Caricamento::dopo);
    s.svuota();
    s.carica();
    EXPECT_TRUE(s.copia().empty());
    EXPECT_EQ(Json::parse(leggi_file(c / "storia.json")), Json::array());
  }
}

TEST(Storia, ConcurrentEntriesAreAllKept) {
  CartellaTemporanea c;
  Storia s(c / "storia.json");
  std::vector<std::thread> fili;
  for (int t = 0; t < 4; ++t) {
    fili.emplace_back([&] {
      for (int i = 0; i < 20; ++i) s.aggiungi({.testo = "x"});
    });
  }
  for (auto& f : fili) f.join();
  EXPECT_EQ(Json::parse(leggi_file(c / "storia.json")).size(), 80u);
}

}  // namespace
}  // namespace vocara::storia
