#include "aggiornamenti/installazione.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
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

  // Unchanged (the digest compared ignoring case): it starts.
  test::scrivi_file(deb, "il pacchetto verificato");
  SistemaFinto integro;
  installa(deb, impronta, integro.sistema());
  ASSERT_EQ(integro.avviati.size(), 1u);
  EXPECT_EQ(integro.avviati[0].argomenti.back(), deb.string());
  EXPECT_TRUE(integro.terminato);
}

}  // namespace
}  // namespace vocara::aggiornamenti
