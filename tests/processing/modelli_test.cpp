#include "processing/modelli.h"

#include <gtest/gtest.h>

#include "core/errori.h"

namespace vocara::modelli {
namespace {

// The error bodies as each provider documents them for a model it does not know or retired, and
// answers that look alike but are about something else.
TEST(ModelloRifiutato, ReadsEachProvidersDocumentedAnswer) {
  struct Caso {
    const char* nome;
    int stato;
    const char* corpo;
    bool rifiutato;
  };
  const Caso casi[] = {
      {"OpenAI and Groq, unknown", 404,
       R"({"error":{"message":"The model `x` does not exist or you do not have access to it.",
           "type":"invalid_request_error","param":null,"code":"model_not_found"}})",
       true},
      {"Groq, retired", 400,
       R"({"error":{"message":"The model `x` has been decommissioned and is no longer supported.",
           "type":"invalid_request_error","code":"model_decommissioned"}})",
       true},
      {"Anthropic, unknown", 404,
       R"({"type":"error","error":{"type":"not_found_error","message":"model: x"}})", true},
      {"Model Studio, unknown", 404,
       R"({"error":{"code":"ModelNotFound","message":"Model not exist.","type":"invalid_request_error"}})",
       true},
      {"Model Studio native form", 404, R"({"code":"ModelNotFound","message":"Model not exist."})",
       true},
      {"a wrong path", 404, R"({"detail":"Not Found"})", false},
      {"a page that is not JSON", 404, "<html>404</html>", false},
      {"another bad request", 400,
       R"({"error":{"message":"bad","type":"invalid_request_error","code":"invalid_value"}})",
       false},
      {"a refused key naming a model", 401, R"({"error":{"message":"x","code":"model_not_found"}})",
       false},
      {"Anthropic's other 404s are not its 400s", 400,
       R"({"type":"error","error":{"type":"not_found_error","message":"x"}})", false},
  };
  for (const auto& c : casi) EXPECT_EQ(modello_rifiutato(c.stato, c.corpo), c.rifiutato) << c.nome;
}

TEST(ModelloRifiutato, TheNearestOfferedModelIsAnotherOne) {
  EXPECT_EQ(piu_vicino("llm", "groq", "llama-3.1-70b-versatile"), "llama-3.3-70b-versatile");
  EXPECT_EQ(piu_vicino("llm", "groq", "llama-3.3-70b-versatile"), "llama-3.1-8b-instant");
  EXPECT_EQ(piu_vicino("stt", "openai", "gpt-4o-transcribe-v2"), "gpt-4o-transcribe");
  EXPECT_EQ(piu_vicino("stt", "deepgram", "nova-4"), "nova-2");  // a tie: the one offered first
  EXPECT_EQ(piu_vicino("llm", "sconosciuto", "m"), "");

  const ModelloNonDisponibile e(404, "openai", "gpt-5-mini", "gpt-4o-mini");
  EXPECT_EQ(std::string(e.what()).substr(0, 4), "404 ");
  EXPECT_NE(std::string(e.what()).find("gpt-5-mini"), std::string::npos);
  EXPECT_EQ(errori::classifica(e), errori::SERVIZIO);
}

}  // namespace
}  // namespace vocara::modelli
