#pragma once
// What each provider's model accepts, decided in one place next to the requests that depend on it:
// the transcription answer format, how the personal dictionary reaches the model, the chat field
// that bounds the answer's length; and the models the program offers for each provider.
//
// A model is recognised by the start of its name, so that a dated snapshot
// ("gpt-4o-mini-transcribe-2025-12-15", "nova-3-medical") follows its family. A name the table
// does not know gets the provider's general rule.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::modelli {

// The answer format asked of the OpenAI transcription protocol.
enum class Formato {
  verbose_json,  // with segments and their no-speech probability
  json,          // the text alone: the only one some models accept
};

// How the personal dictionary goes to Deepgram.
enum class Vocabolario {
  keywords,  // one parameter per single word
  keyterm,   // one parameter per word or phrase
};

struct Trascrizione {
  Formato formato = Formato::verbose_json;
  // True when the table knows the model: its format is the one it accepts, and a refused request
  // is not sent again in the other format.
  bool noto = false;
  // The prompt tokens the model reads (the last ones); none when there is no documented bound.
  std::optional<std::size_t> token_prompt;
  Vocabolario vocabolario = Vocabolario::keywords;
};

// What a transcription model of "groq", "openai" or "deepgram" accepts.
Trascrizione trascrizione(std::string_view provider, std::string_view modello);

// The chat-completions field that bounds the answer: "max_completion_tokens" or "max_tokens".
std::string_view campo_token(std::string_view provider);

// The provider's name as people write it ("Groq", "OpenAI"); an unknown name as it is.
std::string nome_provider(std::string_view provider);

// The models offered for a provider in a section ("stt" or "llm"), the program's default first;
// empty for a provider the program does not know.
std::vector<std::string> offerti(std::string_view sezione, std::string_view provider);

// The offered model other than `modello` whose name is nearest to it (fewest single-character
// edits; on a tie the one offered first); empty when the provider offers no other.
std::string piu_vicino(std::string_view sezione, std::string_view provider,
                       std::string_view modello);

// A provider refused the configured model as one it does not know or no longer serves. Its text
// names the status code, the provider, the model and the nearest offered one.
class ModelloNonDisponibile : public std::runtime_error {
 public:
  ModelloNonDisponibile(int stato, std::string provider, std::string modello, std::string vicino);
  int stato() const { return stato_; }
  const std::string& provider() const { return provider_; }
  const std::string& modello() const { return modello_; }
  const std::string& vicino() const { return vicino_; }

 private:
  int stato_;
  std::string provider_, modello_, vicino_;
};

// Whether an error answer (its status and body) says that the requested model does not exist or
// was retired: OpenAI's and Groq's `model_not_found`, Groq's `model_decommissioned`, Model
// Studio's `ModelNotFound`, Anthropic's 404 `not_found_error` (the Messages API's only resource
// in the request is the model).
bool modello_rifiutato(int stato, std::string_view corpo);

}  // namespace vocara::modelli
