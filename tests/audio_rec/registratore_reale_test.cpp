// The recorder against real audio: a PulseAudio server of the test's own, whose null sink's
// monitor is the default microphone, hears speech synthesised with espeak-ng and the program's own
// beeps. PortAudio reaches the server through ALSA's pulse plugin, as on a desktop.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "audio_rec/catalogo_microfoni.h"
#include "audio_rec/registratore_audio.h"
#include "audio_rec/wav.h"
#include "comune/cartella_temporanea.h"
#include "platform/suoni.h"

extern char** environ;

namespace vocara::audio {
namespace {

using namespace std::chrono_literals;
using test::CartellaTemporanea;
using test::VariabileAmbiente;
using ::testing::HasSubstr;

struct Esito {
  int codice = -1;  // exit status; -1 when killed or not started
  std::string uscita;
};

// Runs a command with a deadline; past it, the child is killed by its process id.
Esito esegui(const std::vector<std::string>& argomenti, std::chrono::milliseconds limite) {
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const auto& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int avviato = posix_spawnp(&pid, argv[0], &azioni, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&azioni);
  ::close(tubo[1]);
  Esito esito;
  if (avviato != 0) {
    ::close(tubo[0]);
    return esito;
  }
  const auto scadenza = std::chrono::steady_clock::now() + limite;
  for (;;) {
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
        scadenza - std::chrono::steady_clock::now());
    if (resto <= 0ms) break;
    pollfd p{tubo[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(resto.count())) <= 0) break;
    char buf[4096];
    const ssize_t n = ::read(tubo[0], buf, sizeof buf);
    if (n <= 0) break;
    esito.uscita.append(buf, static_cast<std::size_t>(n));
  }
  ::close(tubo[0]);
  int stato = 0;
  while (::waitpid(pid, &stato, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= scadenza) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &stato, 0);
      return esito;
    }
    std::this_thread::sleep_for(10ms);
  }
  if (WIFEXITED(stato)) esito.codice = WEXITSTATUS(stato);
  return esito;
}

// How much of a window is a sine of `frequenza`: 1 for a pure tone, near 0 for anything else.
double purezza(std::span<const std::int16_t> finestra, double frequenza, int frequenza_campioni) {
  double re = 0, im = 0, energia = 0;
  for (std::size_t n = 0; n < finestra.size(); ++n) {
    const double fase = 2 * M_PI * frequenza * static_cast<double>(n) / frequenza_campioni;
    re += finestra[n] * std::cos(fase);
    im -= finestra[n] * std::sin(fase);
    energia += static_cast<double>(finestra[n]) * finestra[n];
  }
  const double ampiezza = 2 * std::hypot(re, im) / static_cast<double>(finestra.size());
  const double rms = std::sqrt(energia / static_cast<double>(finestra.size()));
  return rms > 0 ? ampiezza / (std::sqrt(2.0) * rms) : 0;
}

bool attendi(const std::function<bool()>& condizione, std::chrono::milliseconds limite) {
  const auto scadenza = std::chrono::steady_clock::now() + limite;
  while (!condizione()) {
    if (std::chrono::steady_clock::now() >= scadenza) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// No sound server at all: PortAudio finds no device.
TEST(SenzaAudio, StartFailsWithAClearTextAndLeavesNothingOpen) {
  VariabileAmbiente server("PULSE_SERVER", "unix:/nonexistent/vocara-test/native");
  ASSERT_TRUE(platform::aggiorna_portaudio(5s));
  if (!elenco_microfoni().empty()) GTEST_SKIP() << "this machine has a microphone of its own";

  CartellaTemporanea prese;
  RegistratoreAudio registratore(prese.percorso());
  for (const std::optional<int> dispositivo : {std::optional<int>{}, std::optional<int>{3}}) {
    try {
      registratore.avvia(dispositivo);
      ADD_FAILURE() << "the recording started without any microphone";
    } catch (const ErroreMicrofono& e) {
      EXPECT_THAT(e.what(), HasSubstr("no microphone"));
    }
    EXPECT_FALSE(registratore.is_attivo());
    EXPECT_FALSE(registratore.ferma());
    // Nobody holds PortAudio any more: a refresh gets it at once.
    EXPECT_TRUE(platform::aggiorna_portaudio(0ms));
  }
  // No output either: the beep gives up quietly.
  EXPECT_FALSE(platform::suona(platform::sintetizza_tono(440, 120)));
}

// A sound server that accepts every connection and never answers, as a hung PulseAudio does.
class ServerMuto {
 public:
  explicit ServerMuto(const std::filesystem::path& socket) : socket_(socket) {
    ascolto_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
    if (::bind(ascolto_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(ascolto_, 64) != 0) {
      ::close(ascolto_);
      ascolto_ = -1;
      return;
    }
    filo_ = std::thread([this] {
      for (;;) {
        const int c = ::accept4(ascolto_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        std::scoped_lock l(m_);
        tenute_.push_back(c);
      }
    });
  }
  // The server goes away: its connections close, and the clients waiting on them fail at once.
  ~ServerMuto() {
    if (ascolto_ < 0) return;
    ::shutdown(ascolto_, SHUT_RDWR);
    filo_.join();
    ::close(ascolto_);
    std::scoped_lock l(m_);
    for (const int c : tenute_) ::close(c);
    ::unlink(socket_.c_str());
  }
  bool pronto() const { return ascolto_ >= 0; }
  std::size_t connessioni() {
    std::scoped_lock l(m_);
    return tenute_.size();
  }

 private:
  std::filesystem::path socket_;
  int ascolto_ = -1;
  std::thread filo_;
  std::mutex m_;
  std::vector<int> tenute_;
};

// Once, the bar's microphone menu read the list on the interface thread while PortAudio waited on a
// sound server that never answered: the whole window froze.
TEST(ServerAudioMuto, TheInterfacesListOfMicrophonesNeverWaitsForIt) {
  CartellaTemporanea c;
  const auto socket = c / "native";
  auto server = std::make_unique<ServerMuto>(socket);
  ASSERT_TRUE(server->pronto());
  VariabileAmbiente muto("PULSE_SERVER", ("unix:" + socket.string()).c_str());
  // The sound system started again, as at a refresh: it waits on the server.
  auto avvio = std::async(std::launch::async, [] { return platform::aggiorna_portaudio(5s); });
  ASSERT_TRUE(attendi([&] { return server->connessioni() > 0; }, 30s))
      << "PortAudio never reached the silent server";
  auto elenco = std::async(std::launch::async, [] { return elenco_microfoni(100ms); });
  ASSERT_EQ(elenco.wait_for(10s), std::future_status::ready)
      << "the bounded list waited for the sound server";
  EXPECT_TRUE(elenco.get().empty());
  EXPECT_EQ(avvio.wait_for(0s), std::future_status::timeout)
      << "the server was not silent after all";
  // The server goes: the sound system's start ends, and the bounded list reads what it found.
  server.reset();
  ASSERT_EQ(avvio.wait_for(120s), std::future_status::ready);
  avvio.get();
  EXPECT_EQ(elenco_microfoni(100ms), elenco_microfoni());
}

class ConMicrofono : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* script = std::getenv("VOCARA_PULSE_NULL_SINK");
    ASSERT_TRUE(script) << "VOCARA_PULSE_NULL_SINK names the PulseAudio helper";
    script_ = script;
    const Esito avvio = esegui({script_, "start", std::to_string(::getpid())}, 30s);
    ASSERT_EQ(avvio.codice, 0) << "the PulseAudio null sink did not start";
    std::istringstream righe(avvio.uscita);
    for (std::string riga; std::getline(righe, riga);) {
      if (riga.starts_with("PULSE_SERVER=")) ::setenv("PULSE_SERVER", riga.substr(13).c_str(), 1);
      if (riga.starts_with("VOCARA_SINK=")) sink_ = riga.substr(12);
    }
    ASSERT_TRUE(std::getenv("PULSE_SERVER"));
    ASSERT_FALSE(sink_.empty());
    // PortAudio read its device list before the server existed.
    ASSERT_TRUE(platform::aggiorna_portaudio(5s));

    cartella_ = new CartellaTemporanea;
    std::filesystem::create_directory(prese());
    voce_ = *cartella_ / "voce.wav";
    const Esito sintesi = esegui({"espeak-ng", "-v", "it", "-w", voce_.string(),
                                  "Questa è una prova di dettatura con il microfono virtuale."},
                                 30s);
    ASSERT_EQ(sintesi.codice, 0) << "espeak-ng could not synthesise the speech";
    const auto info = leggi_info_wav(voce_);
    ASSERT_TRUE(info);
    durata_voce_s_ = static_cast<double>(info->frame) / info->frequenza_hz;
  }

  static void TearDownTestSuite() {
    if (!script_.empty()) esegui({script_, "stop"}, 30s);
    ::unsetenv("PULSE_SERVER");
    delete cartella_;
    cartella_ = nullptr;
    platform::aggiorna_portaudio(5s);
  }

  void TearDown() override {
    std::filesystem::remove_all(prese());
    std::filesystem::create_directory(prese());
  }

  // Where the recorders of these tests write their takes.
  static std::filesystem::path prese() { return cartella_->percorso() / "prese"; }
  static bool nessuna_presa() { return std::filesystem::is_empty(prese()); }

  // Plays the speech into the null sink, and waits until the recorder has captured all of it and
  // half a second more.
  static void parla_a(const RegistratoreAudio& registratore) {
    ASSERT_TRUE(attendi([&] { return registratore.campioni_ricevuti() > 0; }, 10s))
        << "the microphone delivers nothing";
    const std::size_t prima = registratore.campioni_ricevuti();
    ASSERT_EQ(esegui({"paplay", "--device=" + sink_, voce_.string()}, 30s).codice, 0);
    const auto attesi =
        prima + static_cast<std::size_t>((durata_voce_s_ + 0.5) * registratore.frequenza_reg());
    ASSERT_TRUE(attendi([&] { return registratore.campioni_ricevuti() >= attesi; }, 10s));
  }

  static void verifica_wav_di_voce(const std::optional<std::filesystem::path>& percorso) {
    ASSERT_TRUE(percorso) << "the take of speech gave no file";
    EXPECT_EQ(percorso->parent_path(), prese());
    const auto wav = leggi_wav(*percorso);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->info.formato, 1);
    EXPECT_EQ(wav->info.frequenza_hz, 16000);
    EXPECT_EQ(wav->info.canali, 1);
    EXPECT_EQ(wav->info.bit_per_campione, 16);
    EXPECT_EQ(std::filesystem::file_size(*percorso), 44 + 2 * wav->info.frame);
    EXPECT_TRUE(contiene_voce(wav->campioni));
    const double durata = static_cast<double>(wav->info.frame) / 16000;
    EXPECT_GE(durata, durata_voce_s_);
    EXPECT_LT(durata, durata_voce_s_ + 10);
  }

  static inline std::string script_;
  static inline std::string sink_;
  static inline CartellaTemporanea* cartella_ = nullptr;
  static inline std::filesystem::path voce_;
  static inline double durata_voce_s_ = 0;
};

TEST_F(ConMicrofono, TheCatalogueListsTheServersMicrophone) {
  const auto nomi = elenco_microfoni();
  ASSERT_THAT(nomi, ::testing::Contains("default"));
  EXPECT_TRUE(indice_microfono("default").has_value());
  EXPECT_FALSE(indice_microfono("").has_value());
}

TEST_F(ConMicrofono, SpeechFromTheDefaultMicrophoneBecomesA16kHzMonoWav) {
  RegistratoreAudio registratore(prese());
  registratore.prepara(std::nullopt);
  const auto premuto = std::chrono::steady_clock::now();
  registratore.avvia(indice_microfono(""));  // "" in the configuration: the default input
  ASSERT_TRUE(registratore.is_attivo());
  parla_a(registratore);
  // The first sample's moment is known, and it is no later than the first block's arrival.
  const auto primo = registratore.primo_campione();
  ASSERT_TRUE(primo);
  EXPECT_LT(*primo, std::chrono::steady_clock::now());
  EXPECT_GT(*primo, premuto - 1s);
  const auto presa = registratore.ferma();
  verifica_wav_di_voce(presa);
  EXPECT_FALSE(registratore.is_attivo());
  // The next take is a file of its own.
  registratore.avvia(std::nullopt);
  parla_a(registratore);
  const auto seconda = registratore.ferma();
  verifica_wav_di_voce(seconda);
  EXPECT_NE(presa, seconda);
  EXPECT_TRUE(std::filesystem::exists(*presa));
}

TEST_F(ConMicrofono, SilenceGivesNoFile) {
  RegistratoreAudio registratore(prese());
  registratore.avvia(std::nullopt);
  ASSERT_TRUE(attendi(
      [&] {
        return registratore.campioni_ricevuti() >=
               1u * static_cast<std::size_t>(registratore.frequenza_reg());
      },
      10s));
  EXPECT_FALSE(registratore.ferma());
  EXPECT_TRUE(nessuna_presa());
}

// Once, a sound server that came up after the program (started at login before it) left every
// press saying "no microphone" until the program was started again.
TEST_F(ConMicrofono, ASoundServerThatStartedLaterIsFoundAtThePress) {
  {
    VariabileAmbiente assente("PULSE_SERVER", "unix:/nonexistent/vocara-test/native");
    ASSERT_TRUE(platform::aggiorna_portaudio(5s));
    if (!elenco_microfoni().empty()) GTEST_SKIP() << "this machine has a microphone of its own";
  }
  RegistratoreAudio registratore(prese());
  registratore.prepara(std::nullopt);  // nothing to prepare yet: left for the press
  registratore.avvia(std::nullopt);
  ASSERT_TRUE(registratore.is_attivo());
  parla_a(registratore);
  verifica_wav_di_voce(registratore.ferma());
}

TEST_F(ConMicrofono, AMicrophoneThatIsGoneRecordsFromTheDefaultInput) {
  const struct {
    const char* nome;
    std::optional<int> dispositivo;
  } casi[] = {
      // The configuration names a microphone no device has any more.
      {"name no device has", indice_microfono("Microfono USB scollegato")},
      // The index of a microphone unplugged after it was looked up: opening it fails, PortAudio
      // reads its device list again and the default input records.
      {"index of an unplugged device", 999},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    RegistratoreAudio registratore(prese());
    registratore.avvia(c.dispositivo);
    ASSERT_TRUE(registratore.is_attivo());
    parla_a(registratore);
    verifica_wav_di_voce(registratore.ferma());
  }
}

TEST_F(ConMicrofono, TheErrorBeepReachesTheDefaultOutput) {
  RegistratoreAudio registratore(prese());
  registratore.avvia(std::nullopt);
  ASSERT_TRUE(attendi([&] { return registratore.campioni_ricevuti() > 0; }, 10s));
  const std::size_t prima = registratore.campioni_ricevuti();
  ASSERT_TRUE(platform::suona(platform::sintetizza_tono(220, 350)));
  ASSERT_TRUE(attendi(
      [&] {
        return registratore.campioni_ricevuti() >=
               prima + static_cast<std::size_t>(registratore.frequenza_reg());
      },
      10s));
  const auto percorso = registratore.ferma();
  ASSERT_TRUE(percorso) << "350 ms of tone is loud enough to count as sound";
  const auto wav = leggi_wav(*percorso);
  ASSERT_TRUE(wav);
  // Between the first and the last loud sample: about 350 ms of a pure 220 Hz tone.
  const auto& s = wav->campioni;
  const auto forte = [](std::int16_t x) { return std::abs(x) > 2000; };
  const auto inizio = std::find_if(s.begin(), s.end(), forte);
  const auto fine = std::find_if(s.rbegin(), s.rend(), forte).base();
  ASSERT_LT(inizio, fine);
  const double secondi = static_cast<double>(fine - inizio) / 16000;
  EXPECT_GE(secondi, 0.3);
  EXPECT_LE(secondi, 0.6);
  std::vector<double> purezze;
  for (auto w = inizio; w + 800 <= fine; w += 800) {
    purezze.push_back(purezza({&*w, 800}, 220, 16000));
  }
  ASSERT_FALSE(purezze.empty());
  std::nth_element(purezze.begin(), purezze.begin() + purezze.size() / 2, purezze.end());
  EXPECT_GT(purezze[purezze.size() / 2], 0.9) << "the recorded beep is not a 220 Hz tone";
}

TEST_F(ConMicrofono, StartTwiceKeepsTheFirstStreamAndDiscardWritesNothing) {
  RegistratoreAudio registratore(prese());
  EXPECT_FALSE(registratore.ferma());  // idle
  registratore.avvia(std::nullopt);
  registratore.avvia(999);  // ignored: a recording runs
  ASSERT_TRUE(registratore.is_attivo());
  parla_a(registratore);
  registratore.scarta();
  EXPECT_FALSE(registratore.is_attivo());
  EXPECT_FALSE(registratore.ferma());
  EXPECT_TRUE(nessuna_presa());
  EXPECT_TRUE(platform::aggiorna_portaudio(0ms)) << "the discarded recording still holds PortAudio";
}

TEST_F(ConMicrofono, BeepsWhileTheMicrophoneFallsBackAndRefreshesTheDeviceList) {
  std::vector<std::thread> beep;
  std::atomic<int> suonati{0};
  for (int t = 0; t < 4; ++t) {
    beep.emplace_back([&] {
      for (int k = 0; k < 3; ++k) suonati += platform::suona(platform::sintetizza_tono(880, 120));
    });
  }
  RegistratoreAudio registratore(prese());
  registratore.avvia(999);  // falls back, refreshing PortAudio while the beeps hold it
  EXPECT_TRUE(registratore.is_attivo());
  for (auto& t : beep) t.join();
  EXPECT_EQ(suonati.load(), 12);
  parla_a(registratore);
  verifica_wav_di_voce(registratore.ferma());
}

}  // namespace
}  // namespace vocara::audio
