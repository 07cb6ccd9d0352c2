#include "dettatura/riga_di_comando.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/versione.h"

namespace vocara::riga_di_comando {
namespace {

TEST(RigaDiComando, TheFirstKnownOptionDecidesAndOthersLeaveTheStartAlone) {
  struct Caso {
    std::vector<const char*> argomenti;
    Richiesta attesa;
  };
  const Caso casi[] = {
      {{}, Richiesta::avvia},
      {{"--tray"}, Richiesta::avvia},
      {{"-platform", "xcb", "--tray"}, Richiesta::avvia},
      {{"--version"}, Richiesta::versione},
      {{"-V"}, Richiesta::versione},
      {{"--tray", "--help"}, Richiesta::aiuto},
      {{"-h", "--version"}, Richiesta::aiuto},
      {{"--version", "--help"}, Richiesta::versione},
      // Only whole words count.
      {{"--versions", "-help", "--tray=--help"}, Richiesta::avvia},
  };
  for (const Caso& c : casi) {
    std::vector<const char*> argv{"vocara"};
    argv.insert(argv.end(), c.argomenti.begin(), c.argomenti.end());
    EXPECT_EQ(leggi(static_cast<int>(argv.size()), argv.data()), c.attesa)
        << ::testing::PrintToString(c.argomenti);
  }
}

TEST(RigaDiComando, TheTextsNameTheVersionAndEveryOption) {
  EXPECT_EQ(testo_versione(), std::string("Vocara ") + VERSIONE + "\n");
  const std::string aiuto = testo_aiuto();
  for (const char* opzione : {"--tray", "--help", "--version", "--ptt press|release|toggle"}) {
    EXPECT_NE(aiuto.find(opzione), std::string::npos) << opzione;
  }
}

}  // namespace
}  // namespace vocara::riga_di_comando
