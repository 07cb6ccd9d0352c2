#pragma once
// The base addresses of every service the program talks to. Each can be replaced through its
// environment variable, for diagnostics against a staging server and for the tests, which point
// them at fake servers on 127.0.0.1. Paths are appended by the callers unchanged.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vocara::indirizzi {

enum class Servizio { api, sito, groq, openai, deepgram, anthropic, deepseek, qwen };

struct Voce {
  Servizio servizio;
  std::string_view variabile;    // environment variable that replaces the default
  std::string_view predefinito;  // scheme and host, no trailing slash
};

inline constexpr std::array<Voce, 8> VOCI{{
    {Servizio::api, "VOCARA_URL_API", "https://api.vocara.app"},
    {Servizio::sito, "VOCARA_URL_SITO", "https://vocara.app"},
    {Servizio::groq, "VOCARA_URL_GROQ", "https://api.groq.com"},
    {Servizio::openai, "VOCARA_URL_OPENAI", "https://api.openai.com"},
    {Servizio::deepgram, "VOCARA_URL_DEEPGRAM", "https://api.deepgram.com"},
    {Servizio::anthropic, "VOCARA_URL_ANTHROPIC", "https://api.anthropic.com"},
    {Servizio::deepseek, "VOCARA_URL_DEEPSEEK", "https://api.deepseek.com"},
    {Servizio::qwen, "VOCARA_URL_QWEN", "https://dashscope-intl.aliyuncs.com"},
}};

// The base address in force: the variable's value when it is set to an http(s) address (trailing
// slashes removed), the default otherwise. Read at every call, so nothing is cached.
std::string base(Servizio servizio);

// The service of a provider as the configuration names it ("groq", "openai", "deepgram",
// "anthropic", "deepseek", "qwen"); absent for any other name.
std::optional<Servizio> servizio_di(std::string_view provider);

// URL_API and URL_SITO: the account service and the web site.
std::string url_api();
std::string url_sito();

}  // namespace vocara::indirizzi
