#pragma once
// The microphones the settings page and the bar menu offer, and the way back from a name to a
// PortAudio device. On Windows PortAudio shows every microphone once per host API (MME,
// DirectSound, WASAPI...): the list keeps to the host API of the system's default input, so each
// name appears once.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocara::audio {

// One entry of PortAudio's device list, in the list's order.
struct Dispositivo {
  std::string nome;
  int host_api = -1;
  int canali_ingresso = 0;
};

// The decisions, on a device list given as data.
std::vector<std::string> microfoni_da_dispositivi(const std::vector<Dispositivo>& dispositivi,
                                                  int host_api_predefinita);
std::optional<int> indice_da_dispositivi(std::string_view nome,
                                         const std::vector<Dispositivo>& dispositivi,
                                         int host_api_predefinita);
// 16000 when the device accepts it; else its default rate (whole part), or 48000 when it reports
// none; 48000 when the device could not be asked at all (`frequenza_predefinita` absent).
int frequenza_cattura(bool accetta_16000, std::optional<double> frequenza_predefinita);

// Names of the input devices of the default host API, each once, in PortAudio's order; empty when
// there is no audio system. The list is the one PortAudio read when it was last initialised.
// With `attesa` (the interface thread), PortAudio is waited for that long at most and never
// initialised here: empty when it is not ready.
std::vector<std::string> elenco_microfoni(
    std::optional<std::chrono::milliseconds> attesa = std::nullopt);

// The device with this name (any host API, the default one first); absent for "" and for a name no
// device has (any more): the default input then records.
std::optional<int> indice_microfono(std::string_view nome);

}  // namespace vocara::audio
