// The controller's services as the program uses them.

#include "audio_rec/catalogo_microfoni.h"
#include "audio_rec/registratore_audio.h"
#include "dettatura/app_dettatura.h"
#include "platform/inject.h"
#include "platform/selezione.h"
#include "platform/suoni.h"

namespace vocara::dettatura {

namespace {

class RegistratoreReale : public Registratore {
 public:
  explicit RegistratoreReale(std::filesystem::path cartella) : registratore_(std::move(cartella)) {}
  std::optional<int> indice_microfono(const std::string& nome) override {
    return audio::indice_microfono(nome);
  }
  void avvia(std::optional<int> dispositivo) override { registratore_.avvia(dispositivo); }
  std::optional<std::filesystem::path> ferma() override { return registratore_.ferma(); }
  void scarta() override { registratore_.scarta(); }
  bool is_attivo() const override { return registratore_.is_attivo(); }
  void prepara(std::optional<int> dispositivo) override { registratore_.prepara(dispositivo); }
  std::optional<std::chrono::steady_clock::time_point> primo_campione() const override {
    return registratore_.primo_campione();
  }

 private:
  audio::RegistratoreAudio registratore_;
};

}  // namespace

Servizi servizi_reali(const std::filesystem::path& cartella_dettati,
                      const std::filesystem::path& percorso_storia,
                      const std::filesystem::path& percorso_log_errori) {
  Servizi s;
  s.registratore = std::make_unique<RegistratoreReale>(cartella_dettati);
  s.scrivi_testo = platform::scrivi_testo;
  s.annulla = platform::annulla;
  s.copia_appunti = platform::copia_appunti;
  s.beep_avvio = platform::beep_avvio;
  s.beep_stop = platform::beep_stop;
  s.beep_errore = platform::beep_errore;
  if (platform::selezione::disponibile()) s.leggi_selezione = platform::selezione::leggi_ora;
  s.cartella_dettati = cartella_dettati;
  s.percorso_storia = percorso_storia;
  s.percorso_log_errori = percorso_log_errori;
  return s;
}

}  // namespace vocara::dettatura
