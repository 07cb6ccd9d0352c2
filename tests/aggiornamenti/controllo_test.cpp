#include "aggiornamenti/controllo.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "aggiornamenti/impronta.h"
#include "comune/cartella_temporanea.h"
#include "fakes/server_finto.h"

namespace vocara::aggiornamenti {
namespace {

using test::RispostaFinta;

const std::string INSTALLER = "contenuto dell'installer";

class Controllo : public ::testing::Test {
 protected:
  // The manifest the site serves now; each test case may replace it. Declared before the server,
  // so that the server stops before it goes away.
  std::mutex blocco_manifest;
  RispostaFinta risposta_manifest = RispostaFinta::testo(404, "");
  bool manifest_preparato = false;
  test::ServerFinto sito;
  test::CartellaTemporanea cartella;
  std::string impronta;

  void SetUp() override {
    test::scrivi_file(cartella / "campione", INSTALLER);
    impronta = sha256_of(cartella / "campione");
    std::filesystem::remove(cartella / "campione");
  }
  static std::string sha256_of(const std::filesystem::path& p) { return sha256_file(p); }

  Ambiente ambiente(Formato formato = Formato::appimage) {
    return {sito.url() + "/download/latest.json", cartella.percorso(), false, formato,
            [] { return false; }};
  }
  void serve_manifest(RispostaFinta r) {
    std::scoped_lock l(blocco_manifest);
    risposta_manifest = std::move(r);
    if (!manifest_preparato) {
      sito.prepara("GET", "/download/latest.json", [this](const test::RichiestaRicevuta&) {
        std::scoped_lock l(blocco_manifest);
        return risposta_manifest;
      });
      manifest_preparato = true;
    }
  }
  void manifest(const std::string& versione, const std::string& digest) {
    nlohmann::ordered_json m = {
        {"versione", versione},
        {"url", sito.url() + "/setup.exe"},
        {"sha256", "x"},
        {"linux", {{"appimage", {{"url", sito.url() + "/v.AppImage"}, {"sha256", digest}}}}}};
    serve_manifest(RispostaFinta::json(200, m));
  }
};

struct Pronti {
  std::vector<std::pair<std::string, std::filesystem::path>> chiamate;
  std::vector<std::string> impronte;
  QuandoPronto callback() {
    return [this](const std::string& v, const std::filesystem::path& p, const std::string& d) {
      chiamate.emplace_back(v, p);
      impronte.push_back(d);
    };
  }
};

TEST_F(Controllo, DownloadsVerifiesAndOffersANewerVersion) {
  manifest("1.20", impronta);
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));
  Pronti pronti;
  EXPECT_EQ(controlla("1.19", pronti.callback(), false, ambiente()), Esito::pronto);
  const auto finale = cartella / "Vocara-v1.20-x86_64.AppImage";
  ASSERT_EQ(pronti.chiamate.size(), 1u);
  EXPECT_EQ(pronti.chiamate[0].first, "1.20");
  EXPECT_EQ(pronti.chiamate[0].second, finale);
  EXPECT_EQ(pronti.impronte[0], impronta);
  EXPECT_EQ(test::leggi_file(finale), INSTALLER);
  EXPECT_FALSE(std::filesystem::exists(finale.string() + ".part"));

  // A verified file from an earlier run is offered again without a new download.
  EXPECT_EQ(controlla("1.19", pronti.callback(), false, ambiente()), Esito::pronto);
  EXPECT_EQ(pronti.chiamate.size(), 2u);
  std::size_t download = 0;
  for (const auto& r : sito.richieste()) download += r.percorso == "/v.AppImage";
  EXPECT_EQ(download, 1u);
}

TEST_F(Controllo, NothingToDoForTheSameOrAnOlderVersionOrAnotherFormat) {
  Pronti pronti;
  for (const char* versione : {"1.19", "1.2"}) {
    manifest(versione, impronta);
    EXPECT_EQ(controlla("1.19", pronti.callback(), false, ambiente()), Esito::nessuno) << versione;
  }
  manifest("1.20", impronta);
  EXPECT_EQ(controlla("1.19", pronti.callback(), false, ambiente(Formato::deb)), Esito::nessuno);
  EXPECT_TRUE(pronti.chiamate.empty());
}

TEST_F(Controllo, WrongDigestNeverLeavesAFileUnderTheFinalName) {
  manifest("1.20", std::string(64, 'a'));
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));
  Pronti pronti;
  try {
    controlla("1.19", pronti.callback(), false, ambiente());
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "impronta SHA-256 del setup non corrispondente");
  }
  EXPECT_FALSE(std::filesystem::exists(cartella / "Vocara-v1.20-x86_64.AppImage"));
  EXPECT_FALSE(std::filesystem::exists(cartella / "Vocara-v1.20-x86_64.AppImage.part"));
  EXPECT_TRUE(pronti.chiamate.empty());
}

TEST_F(Controllo, AMeteredConnectionPostponesOnlyTheAutomaticDownload) {
  manifest("1.20", impronta);
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));
  Ambiente a = ambiente();
  a.a_consumo = [] { return true; };
  Pronti pronti;
  EXPECT_EQ(controlla("1.19", pronti.callback(), false, a), Esito::nessuno);
  EXPECT_EQ(controlla("1.19", pronti.callback(), true, a), Esito::pronto);
}

TEST_F(Controllo, ManifestFailuresAreFailures) {
  Pronti pronti;
  serve_manifest(RispostaFinta::testo(200, "<html>pagina di errore</html>", "text/html"));
  EXPECT_ANY_THROW(controlla("1.19", pronti.callback(), false, ambiente()));
  serve_manifest(RispostaFinta::testo(404, "no"));
  EXPECT_ANY_THROW(controlla("1.19", pronti.callback(), false, ambiente()));
}

TEST_F(Controllo, ManualCheckReportsLatestOrError) {
  struct Attesa {
    std::mutex m;
    std::condition_variable cv;
    std::string esito;
  } attesa;
  auto quando_esito = [&](const std::string& e) {
    std::scoped_lock l(attesa.m);
    attesa.esito = e;
    attesa.cv.notify_all();
  };
  auto aspetta = [&] {
    std::unique_lock l(attesa.m);
    attesa.cv.wait_for(l, std::chrono::seconds(10), [&] { return !attesa.esito.empty(); });
    std::string e = attesa.esito;
    attesa.esito.clear();
    return e;
  };
  manifest("1.19", impronta);
  controlla_manuale("1.19", nullptr, quando_esito, ambiente());
  EXPECT_EQ(aspetta(), "ultima");
  serve_manifest(RispostaFinta::chiudi());
  controlla_manuale("1.19", nullptr, quando_esito, ambiente());
  EXPECT_EQ(aspetta(), "errore");
}

TEST_F(Controllo, OverlappingChecksDownloadOnceAndBothOfferTheFile) {
  manifest("1.20", impronta);
  // A slow download, so that the second check arrives while the first one writes.
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::goccia(INSTALLER, 5, std::chrono::milliseconds(60)));
  std::mutex m;
  int pronti = 0;
  QuandoPronto conta = [&](const std::string&, const std::filesystem::path&, const std::string&) {
    std::scoped_lock l(m);
    ++pronti;
  };
  std::thread primo([&] { controlla("1.19", conta, false, ambiente()); });
  std::thread secondo([&] { controlla("1.19", conta, true, ambiente()); });
  primo.join();
  secondo.join();
  EXPECT_EQ(pronti, 2);
  std::size_t download = 0;
  for (const auto& r : sito.richieste()) download += r.percorso == "/v.AppImage";
  EXPECT_EQ(download, 1u);
  EXPECT_EQ(test::leggi_file(cartella / "Vocara-v1.20-x86_64.AppImage"), INSTALLER);
}

}  // namespace
}  // namespace vocara::aggiornamenti
