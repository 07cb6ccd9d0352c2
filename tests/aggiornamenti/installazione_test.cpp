#include "aggiornamenti/installazione.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>

#include "aggiornamenti/impronta.h"
#include "comune/cartella_temporanea.h"

namespace vocara::aggiornamenti {
namespace {

struct Avvio {
  std::string programma;
  std::vector<std::string> argomenti;
};

// A system that records what would start instead of starting it.
struct SistemaFinto {
  std::vector<Avvio> avviati;
  std::set<std::string> programmi{"setsid", "sh", "pkexec"};
  bool terminato = false;
  Sistema sistema(std::string appimage = "", bool windows = false) {
    Sistema s;
    s.avvia = [this](const std::string& p, const std::vector<std::string>& a) {
      avviati.push_back({p, a});
    };
    s.esiste = [this](const std::string& p) { return programmi.count(p) > 0; };
    s.termina = [this] { terminato = true; };
    s.appimage = std::move(appimage);
    s.windows = windows;
    return s;
  }
};

TEST(Installazione, AppImageReplacesTheRunningOneThroughPositionalArguments) {
  SistemaFinto f;
  installa("/tmp/Vocara-v1.20-x86_64.AppImage", f.sistema("/home/u/Vocara.AppImage"));
  ASSERT_EQ(f.avviati.size(), 1u);
  EXPECT_EQ(f.avviati[0].programma, "setsid");
  EXPECT_EQ(f.avviati[0].argomenti,
            (std::vector<std::string>{
                "sh", "-c", R"(sleep 1 && cp "$1" "$2" && chmod +x "$2" && "$2" &)", "_",
                "/tmp/Vocara-v1.20-x86_64.AppImage", "/home/u/Vocara.AppImage"}));
  EXPECT_TRUE(f.terminato);
}

TEST(Installazione, DebianPackageGoesThroughPkexecAndAptGet) {
  SistemaFinto f;
  installa("/tmp/vocara-linux_1.20_amd64.deb", f.sistema());
  ASSERT_EQ(f.avviati.size(), 1u);
  EXPECT_EQ(f.avviati[0].programma, "setsid");
  EXPECT_EQ(f.avviati[0].argomenti,
            (std::vector<std::string>{
                "sh", "-c",
                R"(pkexec apt-get install -y --allow-downgrades "$1" && exec /usr/bin/vocara)", "_",
                "/tmp/vocara-linux_1.20_amd64.deb"}));
  EXPECT_TRUE(f.terminato);
}

TEST(Installazione, WithoutSetsidTheShellStartsInANewProcessGroup) {
  SistemaFinto f;
  f.programmi.erase("setsid");
  installa("/tmp/a b; rm -rf ~/x.deb", f.sistema());
  ASSERT_EQ(f.avviati.size(), 1u);
  EXPECT_EQ(f.avviati[0].programma, "sh");
  // The odd path stays one argument and never becomes part of the script.
  EXPECT_EQ(f.avviati[0].argomenti.back(), "/tmp/a b; rm -rf ~/x.deb");
  EXPECT_EQ(f.avviati[0].argomenti[0], "-c");
}

TEST(Installazione, WindowsSetupRunsSilently) {
  SistemaFinto f;
  installa("C:/Temp/VocaraSetup-v1.20.exe", f.sistema("", true));
  ASSERT_EQ(f.avviati.size(), 1u);
  EXPECT_EQ(f.avviati[0].programma, "C:/Temp/VocaraSetup-v1.20.exe");
  EXPECT_EQ(f.avviati[0].argomenti,
            (std::vector<std::string>{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART"}));
}

TEST(Installazione, FailuresTellTheUserWhatToDoAndKeepTheProgramRunning) {
  struct Caso {
    const char* percorso;
    const char* appimage;
    bool pkexec;
    const char* testo;
  };
  const Caso casi[] = {
      {"/tmp/Vocara-v1.20-x86_64.AppImage", "", true,
       "Impossibile determinare il percorso dell'AppImage in esecuzione. Il nuovo file e' gia' "
       "pronto qui: "
       "/tmp/Vocara-v1.20-x86_64.AppImage"},
      {"/tmp/vocara-linux_1.20_amd64.deb", "", false,
       "pkexec non trovato. Per installare l'aggiornamento esegui da terminale: sudo apt install "
       "/tmp/vocara-linux_1.20_amd64.deb"},
      {"/tmp/vocara.rpm", "", true,
       "Tipo di pacchetto Linux sconosciuto: /tmp/vocara.rpm. Prova a installarlo manualmente."},
  };
  for (const auto& c : casi) {
    SistemaFinto f;
    if (!c.pkexec) f.programmi.erase("pkexec");
    try {
      installa(c.percorso, f.sistema(c.appimage));
      ADD_FAILURE() << c.percorso;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.testo);
    }
    EXPECT_TRUE(f.avviati.empty());
    EXPECT_FALSE(f.terminato);
  }
}

TEST(Installazione, AFailedStartReachesTheCallerAndTheProgramGoesOn) {
  SistemaFinto f;
  Sistema s = f.sistema("/home/u/Vocara.AppImage");
  s.avvia = [](const std::string&, const std::vector<std::string>&) {
    throw std::runtime_error("exec failed");
  };
  EXPECT_THROW(installa("/tmp/x.AppImage", s), std::runtime_error);
  EXPECT_FALSE(f.terminato);
}

TEST(Installazione, TheInstallerIsVerifiedOnceMoreRightBeforeItStarts) {
  test::CartellaTemporanea cartella;
  const auto deb = cartella / "vocara-linux_1.20_amd64.deb";
  test::scrivi_file(deb, "il pacchetto verificato");
  std::string impronta = sha256_file(deb);
  for (char& c : impronta) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // Altered while it waited for the click: refused, removed, nothing started.
  test::scrivi_file(deb, "il pacchetto verificato, poi cambiato");
  SistemaFinto cambiato;
  try {
    installa(deb, impronta, cambiato.sistema());
    ADD_FAILURE() << "an altered installer was started";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "impronta SHA-256 del setup non corrispondente");
  }
  EXPECT_TRUE(cambiato.avviati.empty());
  EXPECT_FALSE(cambiato.terminato);
  EXPECT_FALSE(std::filesystem::exists(deb));

  // Gone: a failure that names the file, nothing started.
  SistemaFinto sparito;
  EXPECT_THROW(installa(deb, impronta, sparito.sistema()), std::runtime_error);
  EXPECT_TRUE(sparito.avviati.empty());

  // Unchanged (the digest compared ignoring case): it starts, from the copy made while the digest
  // was computed, beside the downloaded file.
  test::scrivi_file(deb, "il pacchetto verificato");
  std::filesystem::permissions(deb, std::filesystem::perms(0600));
  SistemaFinto integro;
  installa(deb, impronta, integro.sistema());
  ASSERT_EQ(integro.avviati.size(), 1u);
  const std::filesystem::path copia = integro.avviati[0].argomenti.back();
  EXPECT_EQ(copia, cartella / "installa-vocara-linux_1.20_amd64.deb");
  EXPECT_EQ(test::leggi_file(copia), "il pacchetto verificato");
  EXPECT_TRUE(integro.terminato);
}

TEST(Installazione, OnlyAFileOfThisUsersOwnInAFolderOfItsOwnIsInstalled) {
  namespace fs = std::filesystem;
  test::CartellaTemporanea cartella;
  const auto deb = cartella / "vocara-linux_1.20_amd64.deb";
  test::scrivi_file(cartella / "vero.deb", "il pacchetto verificato");
  const std::string impronta = sha256_file(cartella / "vero.deb");
  struct Caso {
    const char* cosa;
    std::function<fs::path()> prepara;
  };
  const Caso casi[] = {
      {"a link to the right bytes",
       [&] {
         fs::create_symlink(cartella / "vero.deb", deb);
         return deb;
       }},
      {"a file others may write",
       [&] {
         test::scrivi_file(deb, "il pacchetto verificato");
         fs::permissions(deb, fs::perms(0666));
         return deb;
       }},
      {"a link in place of its folder",
       [&] {
         fs::create_directory(cartella / "altra");
         test::scrivi_file(cartella / "altra" / "v.deb", "il pacchetto verificato");
         fs::permissions(cartella / "altra" / "v.deb", fs::perms(0600));
         fs::create_directory_symlink(cartella / "altra", cartella / "legame");
         return cartella / "legame" / "v.deb";
       }},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.cosa);
    fs::remove(deb);
    SistemaFinto f;
    EXPECT_THROW(installa(caso.prepara(), impronta, f.sistema()), std::runtime_error);
    EXPECT_TRUE(f.avviati.empty());
    EXPECT_FALSE(f.terminato);
  }
}

}  // namespace
}  // namespace vocara::aggiornamenti
