#include "audio_rec/catalogo_microfoni.h"

#include <gtest/gtest.h>

namespace vocara::audio {
namespace {

constexpr int MME = 0, DIRECTSOUND = 1, WASAPI = 2;

// What PortAudio lists on a Windows machine with one USB microphone: every input once per host API.
const std::vector<Dispositivo> WINDOWS = {
    {"Microsoft Sound Mapper - Input", MME, 2},
    {"Microfono (USB Audio)", MME, 1},
    {"Altoparlanti (Realtek)", MME, 0},
    {"Primary Sound Capture Driver", DIRECTSOUND, 2},
    {"Microfono (USB Audio)", DIRECTSOUND, 1},
    {"Microfono (USB Audio)", WASAPI, 1},
    {"Microfono (USB Audio)", MME, 1},  // the same name twice in one host API
    {"Solo WASAPI", WASAPI, 1},
    {"Solo WASAPI", DIRECTSOUND, 1},
    {"Uscita HDMI", WASAPI, 0},
};

TEST(MicrofoniDaDispositivi, InputsOfTheDefaultHostApiEachNameOnce) {
  EXPECT_EQ(microfoni_da_dispositivi(WINDOWS, MME),
            (std::vector<std::string>{"Microsoft Sound Mapper - Input", "Microfono (USB Audio)"}));
  EXPECT_EQ(microfoni_da_dispositivi(WINDOWS, WASAPI),
            (std::vector<std::string>{"Microfono (USB Audio)", "Solo WASAPI"}));
  EXPECT_TRUE(microfoni_da_dispositivi({}, 0).empty());
}

TEST(IndiceDaDispositivi, DefaultHostApiFirstThenAnyThenAbsent) {
  const struct {
    const char* nome;
    int api;
    std::optional<int> atteso;
  } casi[] = {
      {"", MME, std::nullopt},  // the default input
      {"Microfono (USB Audio)", MME, 1},
      {"Microfono (USB Audio)", WASAPI, 5},           // later in the list, but the default API
      {"Solo WASAPI", MME, 7},                        // no MME device: the first of any API
      {"Altoparlanti (Realtek)", MME, std::nullopt},  // an output, not a microphone
      {"Microfono scollegato", MME, std::nullopt},    // a name no device has any more
      {"microfono (usb audio)", MME, std::nullopt},   // names match exactly
  };
  for (const auto& c : casi)
    EXPECT_EQ(indice_da_dispositivi(c.nome, WINDOWS, c.api), c.atteso) << c.nome;
}

TEST(FrequenzaCattura, SixteenKilohertzElseTheDevicesOwnElseFortyEight) {
  const struct {
    bool accetta;
    std::optional<double> predefinita;
    int attesa;
  } casi[] = {
      {true, 44100.0, 16000},  {true, std::nullopt, 16000},
      {false, 44100.0, 44100}, {false, 47999.9, 47999},       // whole part
      {false, 0.0, 48000},                                    // reports no rate
      {false, -1.0, 48000},    {false, std::nullopt, 48000},  // could not be asked
  };
  for (const auto& c : casi) {
    EXPECT_EQ(frequenza_cattura(c.accetta, c.predefinita), c.attesa)
        << c.accetta << " " << c.predefinita.value_or(-99);
  }
}

}  // namespace
}  // namespace vocara::audio
