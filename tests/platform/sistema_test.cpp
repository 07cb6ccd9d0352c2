#include "platform/sistema.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"
#include "platform/piattaforma/linux.h"

namespace vocara::piattaforma {
namespace {

using test::VariabileAmbiente;

TEST(Sistema, LocaleNameComesFromLangThenLcAll) {
  // The test program never calls setlocale, so the C library reports "C" and the environment
  // decides.
  struct Caso {
    const char* lang;
    const char* lc_all;
    const char* atteso;
  };
  const Caso casi[] = {
      {"de_AT.UTF-8", nullptr, "de_AT.UTF-8"},
      {"", "fr_CA.UTF-8", "fr_CA.UTF-8"},
      {nullptr, "pt_BR", "pt_BR"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : casi) {
    VariabileAmbiente lang("LANG", c.lang);
    VariabileAmbiente lc_all("LC_ALL", c.lc_all);
    EXPECT_EQ(nome_locale_da_ambiente(), c.atteso);
  }
}

TEST(Sistema, ExecutablePathIsThisTestProgram) {
  EXPECT_EQ(vocara::platform::percorso_eseguibile().filename(), "test_platform");
}

}  // namespace
}  // namespace vocara::piattaforma
