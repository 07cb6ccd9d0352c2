#pragma once
// Transcription on the own-key route: one recorded take (its WAV file, or its FLAC stream) becomes
// text through Groq or OpenAI (the OpenAI multipart protocol) or Deepgram (the raw audio as the
// body, options in the query).
//
// Nothing is caught here: every failure reaches the caller with a text that the error
// classification reads (a missing key names the "API key", an error status starts with its code,
// a transport failure names the connection or the time-out, an unusable answer says so).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/http.h"

namespace vocara::stt {

// 5 s to connect, 120 s of silence at most while waiting for the answer; every request.
inline constexpr http::Tempi TIMEOUT_S{5.0, 120.0};
// A segment whose no-speech probability is above this is noise.
inline constexpr double PROB_NON_VOCE_MASSIMA = 0.7;

// Deepgram takes at most this many keywords or keyterms in one request.
inline constexpr std::size_t MAX_VOCI_DEEPGRAM = 100;

// A failure of this module's own (missing key, unknown provider).
class ErroreTrascrizione : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The take as it goes up: its WAV file, streamed from disk, or the same samples as FLAC when
// `flac` holds them (every provider here takes it, and a long take's upload is a third shorter).
struct Presa {
  // A path alone is a take sent as its WAV file.
  Presa(std::filesystem::path wav) : wav(std::move(wav)) {}
  std::filesystem::path wav;
  std::optional<std::string> flac;
};

// Transcribes `presa` with `provider` ("groq", "openai", "deepgram"). `cfg_provider` is that
// provider's record of the configuration, with `api_key` and `modello`; `lingua` a two-letter code
// or empty for automatic detection; `vocabolario` the personal dictionary. Returns the text
// trimmed; the empty text means that the audio held no usable speech. The file is only read.
// `tempi` is TIMEOUT_S except in tests, which shorten it; `al_primo_byte` hears each answer start.
std::string trascrivi(const Presa& presa, std::string_view provider,
                      const nlohmann::ordered_json& cfg_provider, std::string_view lingua,
                      const std::vector<std::string>& vocabolario = {},
                      http::Tempi tempi = TIMEOUT_S, const http::AlPrimoByte& al_primo_byte = {});

// The text of a successful answer of `provider` ("groq", "openai", "deepgram"), trimmed; the empty
// text when a verbose answer is noise only. http::ErroreRisposta when the body is not that
// provider's answer (not JSON, the text missing or not a text).
std::string testo_della_risposta(std::string_view provider, const http::Risposta& risposta);

// The dictionary as Deepgram's `keywords` take it, one word each: a phrase is split into its words
// (Deepgram does the same and boosts each one), a word holding a digit, punctuation or a symbol is
// left out (Deepgram says those do not work as keywords), repeats go, and of more than
// MAX_VOCI_DEEPGRAM the newest are kept.
std::vector<std::string> parole_singole(const std::vector<std::string>& vocabolario);

// The transcription prompt made of the personal dictionary: the entries themselves, joined with
// ", ", with no label in any language (OpenAI's reference: the prompt should match the audio's
// language; for whisper-1 it is a list of keywords). A model that reads only the last tokens of its
// prompt (Whisper: 224) gets the newest entries that fit, the dictionary growing at its end;
// `escluse` counts the older ones left out.
struct PromptTrascrizione {
  std::string testo;
  std::size_t escluse = 0;
};
PromptTrascrizione prompt_trascrizione(const std::vector<std::string>& vocabolario,
                                       std::string_view provider, std::string_view modello);

// Whether a verbose answer is noise only: every one of its segments (there must be some) above
// PROB_NON_VOCE_MASSIMA, a segment without a probability counting as 0.
bool solo_rumore(const nlohmann::ordered_json& risposta);

}  // namespace vocara::stt
