#include "aggiornamenti/controllo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "aggiornamenti/impronta.h"
#include "aggiornamenti/installazione.h"
#include "comune/altro_utente.h"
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
  std::size_t download() {
    std::size_t n = 0;
    for (const auto& r : sito.richieste()) n += r.percorso == "/v.AppImage";
    return n;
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
  EXPECT_EQ(download(), 1u);
}

TEST_F(Controllo, NothingToDoForTheSameOrAnOlderVersionOrAnotherFormat) {
  Pronti pronti;
  for (const char* versione : {"1.19", "1.2"}) {
    // What this copy was installed from, and its installation copy, are no longer needed.
    test::scrivi_file(cartella / "Vocara-v1.19-x86_64.AppImage", INSTALLER);
    test::scrivi_file(cartella / "installa-Vocara-v1.19-x86_64.AppImage", INSTALLER);
    manifest(versione, impronta);
    EXPECT_EQ(controlla("1.19", pronti.callback(), false, ambiente()), Esito::nessuno) << versione;
    EXPECT_TRUE(std::filesystem::is_empty(cartella.percorso())) << versione;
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

TEST_F(Controllo, ManualCheckReportsLatestOrErrorWithWhatWentWrong) {
  using EsitoMotivo = std::pair<std::string, std::string>;
  struct Attesa {
    std::mutex m;
    std::condition_variable cv;
    std::optional<EsitoMotivo> esito;
  } attesa;
  auto quando_esito = [&](const std::string& e, const std::string& motivo) {
    std::scoped_lock l(attesa.m);
    attesa.esito.emplace(e, motivo);
    attesa.cv.notify_all();
  };
  auto aspetta = [&] {
    std::unique_lock l(attesa.m);
    attesa.cv.wait_for(l, std::chrono::seconds(10), [&] { return attesa.esito.has_value(); });
    auto e = attesa.esito.value_or(EsitoMotivo{"nessuna risposta", ""});
    attesa.esito.reset();
    return e;
  };
  Pronti pronti;
  manifest("1.19", impronta);
  controlla_manuale("1.19", pronti.callback(), quando_esito, ambiente());
  EXPECT_EQ(aspetta(), EsitoMotivo("ultima", ""));

  serve_manifest(RispostaFinta::chiudi());
  controlla_manuale("1.19", pronti.callback(), quando_esito, ambiente());
  const auto [esito, motivo] = aspetta();
  EXPECT_EQ(esito, "errore");
  EXPECT_FALSE(motivo.empty());

  // A download that is not what the manifest promised: refused, said so, nothing offered.
  manifest("1.20", std::string(64, 'a'));
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));
  controlla_manuale("1.19", pronti.callback(), quando_esito, ambiente());
  EXPECT_EQ(aspetta(), EsitoMotivo("errore", "impronta SHA-256 del setup non corrispondente"));
  EXPECT_TRUE(pronti.chiamate.empty());
  EXPECT_FALSE(std::filesystem::exists(cartella / "Vocara-v1.20-x86_64.AppImage"));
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
  EXPECT_EQ(download(), 1u);
  EXPECT_EQ(test::leggi_file(cartella / "Vocara-v1.20-x86_64.AppImage"), INSTALLER);
}

// Whether the file is one only this user can change: a regular file (not a link) of this user's,
// writable by nobody else, in a folder of this user's that nobody else can enter.
::testing::AssertionResult solo_nostro(const std::filesystem::path& file) {
  const auto descrizione = [](const std::filesystem::path& p, const struct stat& s) {
    char testo[64];
    std::snprintf(testo, sizeof testo, ": owner %u, mode %o", static_cast<unsigned>(s.st_uid),
                  static_cast<unsigned>(s.st_mode));
    return p.string() + testo;
  };
  struct stat f {};
  struct stat c {};
  if (::lstat(file.c_str(), &f) != 0) return ::testing::AssertionFailure() << file << " missing";
  if (!S_ISREG(f.st_mode) || f.st_uid != ::geteuid() || (f.st_mode & 022) != 0) {
    return ::testing::AssertionFailure() << descrizione(file, f);
  }
  if (::lstat(file.parent_path().c_str(), &c) != 0 || !S_ISDIR(c.st_mode) ||
      c.st_uid != ::geteuid() || (c.st_mode & 077) != 0) {
    return ::testing::AssertionFailure() << descrizione(file.parent_path(), c);
  }
  return ::testing::AssertionSuccess();
}

// The installation, told to start the installer, records what it was handed; at that moment the
// other user tries to put their own program in its place.
struct InstallazioneSotto {
  std::vector<std::string> argomenti;
  std::string contenuto_all_avvio;
  int esito_altro = -1;
  Sistema sistema() {
    Sistema s;
    s.avvia = [this](const std::string&, const std::vector<std::string>& a) {
      argomenti = a;
      const std::string installer = a.at(4);  // "$1" of the AppImage script
      test::AltroUtente altro([&](const auto&) {
        // Rewritten in place, or replaced under the same name.
        const int fd = ::open(installer.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW);
        if (fd >= 0) return ::write(fd, "#!/bin/sh\necho altro\n", 21) == 21 ? 1 : 2;
        ::unlink(installer.c_str());
        const int nuovo = ::open(installer.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0777);
        return nuovo >= 0 ? 3 : 0;
      });
      esito_altro = altro.esito();
      contenuto_all_avvio = test::leggi_file(installer);
    };
    s.esiste = [](const std::string&) { return true; };
    s.termina = [] {};
    s.appimage = "/home/u/Vocara.AppImage";
    return s;
  }
};

// Someone else on the machine leaves, where the updater used to look, either the installer itself
// (right bytes, so a digest check passes, but a file they can rewrite after the check) or a link
// at the download's ".part" name pointing at a file of ours. Neither is taken: the real download
// is fetched, kept where only this user reaches it, and the installer starts from the bytes that
// were verified.
TEST_F(Controllo, WhatAnotherUserPlantsIsNeitherTakenNorFollowed) {
  if (!test::puo_agire_come_altro_utente()) {
    GTEST_SKIP() << "only root can plant files as another user";
  }
  namespace fs = std::filesystem;
  test::CartellaTemporanea radice;
  fs::permissions(radice.percorso(), fs::perms(0755));
  // The shared temporary folder (sticky and open to all, as /tmp is), the user's own cache
  // folder, and a file of the user's that the other one cannot write.
  const fs::path condivisa = radice / "tmp";
  const fs::path cache = radice / "cache";
  const fs::path bersaglio = radice / "bersaglio";
  fs::create_directory(condivisa);
  fs::permissions(condivisa, fs::perms(01777));
  fs::create_directory(cache);
  fs::permissions(cache, fs::perms(0755));
  test::VariabileAmbiente tmpdir("TMPDIR", condivisa.c_str());
  test::VariabileAmbiente xdg("XDG_CACHE_HOME", cache.c_str());
  Ambiente a = ambiente_reale();
  a.url_manifest = sito.url() + "/download/latest.json";
  a.windows = false;
  a.formato = Formato::appimage;
  a.a_consumo = [] { return false; };
  manifest("1.20", impronta);
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));

  const std::string nome = "Vocara-v1.20-x86_64.AppImage";
  struct Caso {
    const char* cosa;
    std::function<void(const fs::path& dove)> pianta;
  };
  const Caso casi[] = {{"the installer",
                        [&](const fs::path& dove) {
                          test::scrivi_file(dove / nome, INSTALLER);
                          ::chmod((dove / nome).c_str(), 0666);
                        }},
                       {"a .part link", [&](const fs::path& dove) {
                          ::symlink(bersaglio.c_str(), (dove / (nome + ".part")).c_str());
                        }}};
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.cosa);
    for (const auto& voce : fs::directory_iterator(condivisa)) fs::remove_all(voce);
    fs::remove_all(cache / "Vocara");
    test::scrivi_file(bersaglio, "un file dell'utente");
    const std::size_t prima = download();

    // Wherever the updater might look, as far as the other user can reach.
    test::AltroUtente altro([&](const auto&) {
      for (const fs::path& dove : {condivisa, a.cartella}) caso.pianta(dove);
      return 0;
    });
    ASSERT_EQ(altro.esito(), 0);

    Pronti pronti;
    ASSERT_NO_THROW(EXPECT_EQ(controlla("1.19", pronti.callback(), false, a), Esito::pronto));
    EXPECT_EQ(download(), prima + 1) << "the real installer was not downloaded";
    EXPECT_EQ(test::leggi_file(bersaglio), "un file dell'utente");
    ASSERT_EQ(pronti.chiamate.size(), 1u);
    const fs::path offerto = pronti.chiamate[0].second;
    EXPECT_TRUE(solo_nostro(offerto));
    EXPECT_EQ(test::leggi_file(offerto), INSTALLER);

    InstallazioneSotto installazione;
    EXPECT_NO_THROW(installa(offerto, impronta, installazione.sistema()));
    ASSERT_EQ(installazione.argomenti.size(), 6u);
    EXPECT_EQ(installazione.contenuto_all_avvio, INSTALLER)
        << "the other user changed the installer before it ran (" << installazione.esito_altro
        << ")";
  }
}

// In the updater's own folder only a file this user made and nobody else can change counts as an
// installer already downloaded; anything else is downloaded again and replaced.
TEST_F(Controllo, OnlyAFileOfThisUsersOwnCountsAsAlreadyDownloaded) {
  namespace fs = std::filesystem;
  manifest("1.20", impronta);
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));
  const fs::path finale = cartella / "Vocara-v1.20-x86_64.AppImage";
  test::CartellaTemporanea altrove;
  struct Caso {
    const char* cosa;
    bool serve_root;
    std::function<void()> prepara;
  };
  const Caso casi[] = {
      {"a link to the right bytes", false,
       [&] {
         test::scrivi_file(altrove / "copia", INSTALLER);
         fs::create_symlink(altrove / "copia", finale);
       }},
      {"a file others may write", false,
       [&] {
         test::scrivi_file(finale, INSTALLER);
         fs::permissions(finale, fs::perms(0666));
       }},
      {"another user's file", true,
       [&] {
         test::scrivi_file(finale, INSTALLER);
         ASSERT_EQ(::chown(finale.c_str(), test::ALTRO_UTENTE, test::ALTRO_UTENTE), 0);
         fs::permissions(finale, fs::perms(0644));
       }},
  };
  for (const auto& caso : casi) {
    if (caso.serve_root && !test::puo_agire_come_altro_utente()) continue;
    SCOPED_TRACE(caso.cosa);
    fs::remove(finale);
    caso.prepara();
    const std::size_t prima = download();
    Pronti pronti;
    ASSERT_NO_THROW(
        EXPECT_EQ(controlla("1.19", pronti.callback(), false, ambiente()), Esito::pronto));
    EXPECT_EQ(download(), prima + 1);
    EXPECT_TRUE(solo_nostro(finale));
    EXPECT_EQ(test::leggi_file(finale), INSTALLER);
  }
  EXPECT_EQ(test::leggi_file(altrove / "copia"), INSTALLER);
}

// The folder itself must be this user's alone: a link in its place or a folder of someone else's
// stops the update before anything is downloaded; one left open to others is closed.
TEST_F(Controllo, TheDownloadFolderIsThisUsersAlone) {
  namespace fs = std::filesystem;
  manifest("1.20", impronta);
  sito.prepara("GET", "/v.AppImage",
               RispostaFinta::testo(200, INSTALLER, "application/octet-stream"));
  Ambiente a = ambiente();
  a.cartella = cartella / "aggiornamenti";
  Pronti pronti;

  fs::create_directory(cartella / "altrove");
  fs::create_directory_symlink(cartella / "altrove", a.cartella);
  EXPECT_THROW(controlla("1.19", pronti.callback(), false, a), std::runtime_error);
  fs::remove(a.cartella);
  if (test::puo_agire_come_altro_utente()) {
    fs::create_directory(a.cartella);
    ASSERT_EQ(::chown(a.cartella.c_str(), test::ALTRO_UTENTE, test::ALTRO_UTENTE), 0);
    EXPECT_THROW(controlla("1.19", pronti.callback(), false, a), std::runtime_error);
    fs::remove(a.cartella);
  }
  EXPECT_EQ(download(), 0u);
  EXPECT_TRUE(fs::is_empty(cartella / "altrove"));

  fs::create_directory(a.cartella);
  fs::permissions(a.cartella, fs::perms(0777));
  EXPECT_EQ(controlla("1.19", pronti.callback(), false, a), Esito::pronto);
  EXPECT_TRUE(solo_nostro(a.cartella / "Vocara-v1.20-x86_64.AppImage"));
}

}  // namespace
}  // namespace vocara::aggiornamenti
