#include "processing/stt.h"

#include <algorithm>

#include "core/configurazione.h"
#include "core/indirizzi.h"
#include "core/utf8.h"
#include "processing/modelli.h"

namespace vocara::stt {

namespace {

using Json = nlohmann::ordered_json;
using indirizzi::Servizio;

// Tokens a dictionary entry may take in Whisper's prompt, the separator included, erring high: the
// tokenizer is not at hand, but a token of Latin text holds about four characters, so two ASCII
// bytes per token is safe, and no token is shorter than a byte whatever the script.
std::size_t token_stimati(std::string_view voce) {
  std::size_t ascii = 0, altri = 0;
  for (unsigned char c : voce) (c < 0x80 ? ascii : altri) += 1;
  return (ascii + 1) / 2 + altri + 1;
}

http::Modulo modulo(std::string_view provider, const Presa& presa, const std::string& modello,
                    std::string_view formato, std::string_view lingua,
                    const std::vector<std::string>& vocabolario) {
  http::Modulo m{http::ParteModulo::testo("model", modello),
                 http::ParteModulo::testo("response_format", std::string(formato))};
  if (!lingua.empty()) m.push_back(http::ParteModulo::testo("language", std::string(lingua)));
  const PromptTrascrizione prompt = prompt_trascrizione(vocabolario, provider, modello);
  if (!prompt.testo.empty()) m.push_back(http::ParteModulo::testo("prompt", prompt.testo));
  m.push_back(presa.flac ? http::ParteModulo::dati("file", *presa.flac, "audio.flac", "audio/flac")
                         : http::ParteModulo::file("file", presa.wav, "audio.wav", "audio/wav"));
  return m;
}

http::Risposta caricamento_openai(std::string_view provider, const std::string& url,
                                  const Presa& presa, const std::string& chiave,
                                  const std::string& modello, std::string_view lingua,
                                  const std::vector<std::string>& vocabolario, http::Tempi tempi,
                                  const http::AlPrimoByte& al_primo_byte) {
  auto richiesta = [&](std::string_view formato) {
    // The file is opened afresh by every attempt and read from its start.
    return http::invia({
        .metodo = http::Metodo::post,
        .url = url,
        .intestazioni = {{"Authorization", "Bearer " + chiave}},
        .corpo = modulo(provider, presa, modello, formato, lingua, vocabolario),
        .tempi = tempi,
        .max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE,
        .al_primo_byte = al_primo_byte,
    });
  };
  const modelli::Trascrizione accetta = modelli::trascrizione(provider, modello);
  http::Risposta r = richiesta(accetta.formato == modelli::Formato::json ? "json" : "verbose_json");
  // A model the table does not know may refuse the verbose format: one more attempt with the
  // plain one, never a third. A known model's 400 is about something else.
  if (r.stato == 400 && !accetta.noto) r = richiesta("json");
  http::verifica(r);
  return r;
}

// The last `quanti` entries: the dictionary grows at its end, so the newest words are kept.
std::vector<std::string> ultimi(const std::vector<std::string>& voci, std::size_t quanti) {
  const std::size_t da = voci.size() > quanti ? voci.size() - quanti : 0;
  return {voci.begin() + static_cast<std::ptrdiff_t>(da), voci.end()};
}

}  // namespace

std::vector<std::string> parole_singole(const std::vector<std::string>& vocabolario) {
  std::vector<std::string> parole;
  for (const std::string& voce : vocabolario) {
    std::string parola;
    bool utile = true;
    const auto chiudi = [&] {
      if (!parola.empty() && utile &&
          std::find(parole.begin(), parole.end(), parola) == parole.end()) {
        parole.push_back(parola);
      }
      parola.clear();
      utile = true;
    };
    for (char32_t c : utf8::decodifica(voce)) {
      if (utf8::e_spazio(c)) {
        chiudi();
        continue;
      }
      // Digits, punctuation and symbols never help a keyword, so the word that holds one goes.
      const bool lettera_ascii = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
      if (c < 0x80 && !lettera_ascii) utile = false;
      utf8::aggiungi(parola, c);
    }
    chiudi();
  }
  return ultimi(parole, MAX_VOCI_DEEPGRAM);
}

namespace {

http::Risposta richiesta_deepgram(const Presa& presa, const std::string& chiave,
                                  const std::string& modello, std::string_view lingua,
                                  const std::vector<std::string>& vocabolario, http::Tempi tempi,
                                  const http::AlPrimoByte& al_primo_byte) {
  http::Parametri query{{"model", modello}, {"smart_format", "true"}, {"punctuate", "true"}};
  if (!lingua.empty()) {
    query.emplace_back("language", std::string(lingua));
  } else {
    query.emplace_back("detect_language", "true");
  }
  if (modelli::trascrizione("deepgram", modello).vocabolario == modelli::Vocabolario::keyterm) {
    for (const std::string& termine : ultimi(vocabolario, MAX_VOCI_DEEPGRAM)) {
      query.emplace_back("keyterm", termine);
    }
  } else {
    for (const std::string& parola : parole_singole(vocabolario)) {
      query.emplace_back("keywords", parola);
    }
  }

  return http::esegui({
      .metodo = http::Metodo::post,
      .url = indirizzi::base(Servizio::deepgram) + "/v1/listen",
      .query = std::move(query),
      .intestazioni = {{"Authorization", "Token " + chiave}},
      .corpo = presa.flac ? http::Corpo(http::CorpoTesto{*presa.flac, "audio/flac"})
                          : http::Corpo(http::CorpoFile{presa.wav, "audio/wav"}),
      .tempi = tempi,
      .max_corpo_byte = http::MAX_RISPOSTA_SERVIZIO_BYTE,
      .al_primo_byte = al_primo_byte,
  });
}

}  // namespace

std::string testo_della_risposta(std::string_view provider, const http::Risposta& r) {
  const Json risposta = r.json();
  if (provider == "deepgram") {
    return utf8::senza_spazi_ai_lati(http::estrai_testo(
        risposta, {"results", "channels", 0, "alternatives", 0, "transcript"}, r.origine()));
  }
  if (solo_rumore(risposta)) return {};  // the model invents text over silence
  return utf8::senza_spazi_ai_lati(http::estrai_testo(risposta, {"text"}, r.origine()));
}

PromptTrascrizione prompt_trascrizione(const std::vector<std::string>& vocabolario,
                                       std::string_view provider, std::string_view modello) {
  const std::optional<std::size_t> budget = modelli::trascrizione(provider, modello).token_prompt;
  // The dictionary grows at its end, so the newest entries are last, where Whisper reads; whole
  // entries are left out from the start, never a word cut in half by the provider.
  std::size_t da = vocabolario.size();
  for (std::size_t usati = 0; da > 0; --da) {
    usati += token_stimati(vocabolario[da - 1]);
    if (budget && usati > *budget) break;
  }
  PromptTrascrizione p{.escluse = da};
  for (std::size_t i = da; i < vocabolario.size(); ++i) {
    if (i > da) p.testo += ", ";
    p.testo += vocabolario[i];
  }
  return p;
}

bool solo_rumore(const Json& risposta) {
  if (!risposta.is_object()) return false;
  const auto segmenti = risposta.find("segments");
  if (segmenti == risposta.end() || !segmenti->is_array() || segmenti->empty()) return false;
  return std::all_of(segmenti->begin(), segmenti->end(), [](const Json& s) {
    double p = 0.0;
    if (s.is_object()) {
      const auto valore = s.find("no_speech_prob");
      if (valore != s.end() && valore->is_number()) p = valore->get<double>();
    }
    return p > PROB_NON_VOCE_MASSIMA;
  });
}

namespace {

std::string trascrivi_con(const Presa& presa, std::string_view provider, const std::string& chiave,
                          const std::string& modello, std::string_view lingua,
                          const std::vector<std::string>& vocabolario, http::Tempi tempi,
                          const http::AlPrimoByte& al_primo_byte) {
  if (provider == "groq") {
    return testo_della_risposta(
        provider, caricamento_openai(
                      provider, indirizzi::base(Servizio::groq) + "/openai/v1/audio/transcriptions",
                      presa, chiave, modello, lingua, vocabolario, tempi, al_primo_byte));
  }
  if (provider == "openai") {
    return testo_della_risposta(
        provider,
        caricamento_openai(provider, indirizzi::base(Servizio::openai) + "/v1/audio/transcriptions",
                           presa, chiave, modello, lingua, vocabolario, tempi, al_primo_byte));
  }
  if (provider == "deepgram") {
    return testo_della_risposta(provider, richiesta_deepgram(presa, chiave, modello, lingua,
                                                             vocabolario, tempi, al_primo_byte));
  }
  throw ErroreTrascrizione("Provider STT sconosciuto: " + std::string(provider));
}

}  // namespace

std::string trascrivi(const Presa& presa, std::string_view provider, const Json& cfg_provider,
                      std::string_view lingua, const std::vector<std::string>& vocabolario,
                      http::Tempi tempi, const http::AlPrimoByte& al_primo_byte) {
  // A key never holds blanks: ones pasted around it would break the header.
  const std::string chiave =
      utf8::senza_spazi_ai_lati(config::campo_testo(cfg_provider, "api_key"));
  if (chiave.empty()) {
    throw ErroreTrascrizione("API key mancante per STT '" + std::string(provider) +
                             "' in config.json");
  }
  const std::string modello = config::campo_testo(cfg_provider, "modello");

  try {
    return trascrivi_con(presa, provider, chiave, modello, lingua, vocabolario, tempi,
                         al_primo_byte);
  } catch (const http::ErroreStato& e) {
    if (!modelli::modello_rifiutato(e.stato(), e.corpo())) throw;
    throw modelli::ModelloNonDisponibile(e.stato(), std::string(provider), modello,
                                         modelli::piu_vicino("stt", provider, modello));
  }
}

}  // namespace vocara::stt
