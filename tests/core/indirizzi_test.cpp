#include "core/indirizzi.h"

#include <gtest/gtest.h>

#include "comune/cartella_temporanea.h"

namespace vocara::indirizzi {
namespace {

using test::VariabileAmbiente;

TEST(Indirizzi, EachServiceHasItsDefaultAndItsVariable) {
  struct Caso {
    Servizio s;
    const char* variabile;
    const char* predefinito;
  };
  const Caso casi[] = {
      {Servizio::api, "VOCARA_URL_API", "https://api.vocara.app"},
      {Servizio::sito, "VOCARA_URL_SITO", "https://vocara.app"},
      {Servizio::groq, "VOCARA_URL_GROQ", "https://api.groq.com"},
      {Servizio::openai, "VOCARA_URL_OPENAI", "https://api.openai.com"},
      {Servizio::deepgram, "VOCARA_URL_DEEPGRAM", "https://api.deepgram.com"},
      {Servizio::anthropic, "VOCARA_URL_ANTHROPIC", "https://api.anthropic.com"},
      {Servizio::deepseek, "VOCARA_URL_DEEPSEEK", "https://api.deepseek.com"},
      {Servizio::qwen, "VOCARA_URL_QWEN", "https://dashscope-intl.aliyuncs.com"},
  };
  for (const auto& c : casi) {
    {
      VariabileAmbiente v(c.variabile, nullptr);
      EXPECT_EQ(base(c.s), c.predefinito);
    }
    VariabileAmbiente v(c.variabile, "http://127.0.0.1:8123//");
    EXPECT_EQ(base(c.s), "http://127.0.0.1:8123") << c.variabile;
  }
}

TEST(Indirizzi, AVariableThatIsNotAnHttpAddressIsIgnored) {
  for (const char* valore : {"", "api.example.org", "file:///etc/passwd", "ftp://x"}) {
    VariabileAmbiente v("VOCARA_URL_API", valore);
    EXPECT_EQ(url_api(), "https://api.vocara.app") << valore;
  }
  VariabileAmbiente v("VOCARA_URL_SITO", "https://staging.vocara.app/");
  EXPECT_EQ(url_sito(), "https://staging.vocara.app");
}

}  // namespace
}  // namespace vocara::indirizzi
