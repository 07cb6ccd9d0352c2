#include "audio_rec/catalogo_microfoni.h"

#include <portaudio.h>

#include <algorithm>
#include <cmath>

#include "audio_rec/analisi.h"
#include "platform/suoni.h"

namespace vocara::audio {

namespace {

struct ElencoPortAudio {
  std::vector<Dispositivo> dispositivi;
  int host_api_predefinita = 0;
};

// Call with PortAudio held.
ElencoPortAudio leggi_elenco() {
  ElencoPortAudio e;
  const int quanti = Pa_GetDeviceCount();
  for (int i = 0; i < quanti; ++i) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    e.dispositivi.push_back(
        info ? Dispositivo{info->name ? info->name : "", info->hostApi, info->maxInputChannels}
             : Dispositivo{});
  }
  const PaDeviceIndex predefinito = Pa_GetDefaultInputDevice();
  const PaDeviceInfo* info = predefinito == paNoDevice ? nullptr : Pa_GetDeviceInfo(predefinito);
  e.host_api_predefinita = info ? info->hostApi : 0;
  return e;
}

}  // namespace

std::vector<std::string> microfoni_da_dispositivi(const std::vector<Dispositivo>& dispositivi,
                                                  int host_api_predefinita) {
  std::vector<std::string> nomi;
  for (const Dispositivo& d : dispositivi) {
    if (d.canali_ingresso < 1 || d.host_api != host_api_predefinita) continue;
    if (std::find(nomi.begin(), nomi.end(), d.nome) == nomi.end()) nomi.push_back(d.nome);
  }
  return nomi;
}

std::optional<int> indice_da_dispositivi(std::string_view nome,
                                         const std::vector<Dispositivo>& dispositivi,
                                         int host_api_predefinita) {
  if (nome.empty()) return std::nullopt;
  std::optional<int> primo;
  for (std::size_t i = 0; i < dispositivi.size(); ++i) {
    const Dispositivo& d = dispositivi[i];
    if (d.canali_ingresso < 1 || d.nome != nome) continue;
    if (d.host_api == host_api_predefinita) return static_cast<int>(i);
    if (!primo) primo = static_cast<int>(i);
  }
  return primo;
}

int frequenza_cattura(bool accetta_16000, std::optional<double> frequenza_predefinita) {
  if (accetta_16000) return 16000;
  if (!frequenza_predefinita || !std::isfinite(*frequenza_predefinita) ||
      *frequenza_predefinita < 1.0 || *frequenza_predefinita > 1e7) {
    return FREQUENZA_RISERVA_HZ;
  }
  return static_cast<int>(*frequenza_predefinita);
}

std::vector<std::string> elenco_microfoni(std::optional<std::chrono::milliseconds> attesa) {
  std::optional<platform::UsoPortAudio> uso;
  if (attesa) {
    uso.emplace(*attesa);
  } else {
    uso.emplace();
  }
  if (!uso->pronto()) return {};
  const auto e = leggi_elenco();
  return microfoni_da_dispositivi(e.dispositivi, e.host_api_predefinita);
}

std::optional<int> indice_microfono(std::string_view nome) {
  if (nome.empty()) return std::nullopt;
  platform::UsoPortAudio uso;
  if (!uso.pronto()) return std::nullopt;
  const auto e = leggi_elenco();
  return indice_da_dispositivi(nome, e.dispositivi, e.host_api_predefinita);
}

}  // namespace vocara::audio
