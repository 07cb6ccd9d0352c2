#include "aggiornamenti/versioni.h"

#include <gtest/gtest.h>

#include "aggiornamenti/impronta.h"
#include "comune/cartella_temporanea.h"

namespace vocara::aggiornamenti {
namespace {

using nlohmann::json;

TEST(Versioni, ComparesNumbersPartByPart) {
  struct Caso {
    const char* remota;
    const char* locale;
    bool piu_recente;
  };
  const Caso casi[] = {
      {"1.19", "1.19", false},
      {"1.2", "1.19", false},
      {"1.20", "1.19", true},
      {"1.20.1", "1.20", true},
      {"1.20", "1.20.1", false},
      {"2", "1.99", true},
      {"1.20-beta", "1.19", false},  // "20-beta" is not made of digits alone: 1 < 1.19
      {"1.0-beta.5", "1.0", true},   // 1.5 against 1.0
      {"", "1.19", false},
      {"abc", "1.19", false},
      {"99999999999999999999999.1", "1.19", false},  // a part too long to be a number is dropped
  };
  for (const auto& c : casi) EXPECT_EQ(piu_recente(c.remota, c.locale), c.piu_recente) << c.remota;
}

const json MANIFEST = json::parse(R"({
  "versione": "1.20",
  "url": "https://example.invalid/VocaraSetup.exe", "sha256": "AA",
  "linux": {"appimage": {"url": "https://example.invalid/v.AppImage", "sha256": "bb"},
            "deb": {"url": "https://example.invalid/v.deb", "sha256": "cc"}}
})");

TEST(Versioni, PicksTheArtefactOfThePlatformAndFormat) {
  struct Caso {
    bool windows;
    Formato formato;
    const char* url;
    const char* nome;
  };
  const Caso casi[] = {
      {true, Formato::altro, "https://example.invalid/VocaraSetup.exe", "VocaraSetup-v1.20.exe"},
      {false, Formato::appimage, "https://example.invalid/v.AppImage",
       "Vocara-v1.20-x86_64.AppImage"},
      {false, Formato::altro, "https://example.invalid/v.AppImage", "Vocara-v1.20-x86_64.AppImage"},
      {false, Formato::deb, "https://example.invalid/v.deb", "vocara-linux_1.20_amd64.deb"},
  };
  for (const auto& c : casi) {
    const auto a = scegli_artefatto(MANIFEST, "1.19", c.windows, c.formato);
    ASSERT_TRUE(a.has_value()) << c.nome;
    EXPECT_EQ(a->url, c.url);
    EXPECT_EQ(a->nome_file, c.nome);
    EXPECT_EQ(a->versione, "1.20");
  }
}

TEST(Versioni, NoUpdateWithoutAUsableArtefact) {
  auto senza = [](const char* puntatore) {
    json m = MANIFEST;
    const json::json_pointer p(puntatore);
    m.at(p.parent_pointer()).erase(p.back());
    return m;
  };
  struct Caso {
    const char* nome;
    json manifest;
    const char* locale;
    Formato formato;
  };
  const Caso casi[] = {
      {"same version", MANIFEST, "1.20", Formato::appimage},
      {"AppImage copy, only a deb", senza("/linux/appimage"), "1.19", Formato::appimage},
      {"deb copy, only an AppImage", senza("/linux/deb"), "1.19", Formato::deb},
      {"no digest", senza("/linux/appimage/sha256"), "1.19", Formato::appimage},
      {"no address", senza("/linux/appimage/url"), "1.19", Formato::appimage},
      {"no linux section", senza("/linux"), "1.19", Formato::altro},
      {"version with a slash",
       [] {
         json m = MANIFEST;
         m["versione"] = "1.20/../../x";
         return m;
       }(),
       "1.19", Formato::altro},
      {"version with a space",
       [] {
         json m = MANIFEST;
         m["versione"] = "1.20 x";
         return m;
       }(),
       "1.19", Formato::altro},
      {"not an object", json::array({1, 2}), "1.19", Formato::altro},
      {"version not a text",
       [] {
         json m = MANIFEST;
         m["versione"] = 2;
         return m;
       }(),
       "1.19", Formato::altro},
  };
  for (const auto& c : casi)
    EXPECT_FALSE(scegli_artefatto(c.manifest, c.locale, false, c.formato)) << c.nome;
}

TEST(Versioni, InstallationFormatOfTheRunningCopy) {
  test::CartellaTemporanea c;
  test::scrivi_file(c / "Vocara.AppImage", "x");
  const std::string appimage = (c / "Vocara.AppImage").string();
  EXPECT_EQ(formato_installazione(appimage.c_str(), "/opt/vocara/vocara"), Formato::appimage);
  EXPECT_EQ(formato_installazione((c / "manca").c_str(), "/opt/vocara/vocara"), Formato::deb);
  EXPECT_EQ(formato_installazione("", "/opt/vocara/vocara"), Formato::deb);
  EXPECT_EQ(formato_installazione(nullptr, "/home/u/vocara/vocara"), Formato::altro);
  EXPECT_EQ(formato_installazione(nullptr, "/opt/vocarax/vocara"), Formato::altro);
}

TEST(Impronta, Sha256OfAFileAndCaseInsensitiveComparison) {
  test::CartellaTemporanea c;
  test::scrivi_file(c / "vuoto", "");
  test::scrivi_file(c / "abc", "abc");
  EXPECT_EQ(sha256_file(c / "vuoto"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_file(c / "abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(stessa_impronta("BA7816BF", "ba7816bf"));
  EXPECT_FALSE(stessa_impronta("ba7816bf", "ba7816b"));
  EXPECT_THROW(sha256_file(c / "manca"), std::runtime_error);
}

}  // namespace
}  // namespace vocara::aggiornamenti
