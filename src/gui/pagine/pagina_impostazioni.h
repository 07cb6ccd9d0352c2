#pragma once
// The Settings page: the dictation hotkey (recorded by pressing it), the microphone with a refresh
// of the list, start at login, the floating bar, the theme, the dictation, output and interface
// languages, and on the own-key route the speech-to-text and language-model providers with their
// models and the API keys window. It leads to the Dictionary, Support and account pages and to
// the session log. Every control stores its value at once: there is no Apply.

#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dettatura/config.h"
#include "gui/logica/mappe.h"
#include "gui/pagine/finestra_chiavi.h"
#include "gui/pagine/pagina.h"
#include "platform/scorciatoie_desktop.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vocara::gui {

class Interruttore;
class RegistraCombo;

// A provider of a section as the menus show it.
struct StatoProvider {
  std::string nome;     // "groq"
  bool pronto = false;  // it has a key
  std::string modello;
};

struct FunzioniImpostazioni {
  std::function<std::string(std::string_view chiave)> leggi;
  std::function<bool(std::string_view chiave, bool predefinito)> flag;
  std::function<const MappeMenu&()> mappe;
  // A choice of the user: configuration key and value (the action queue's configuration-key form,
  // so every menu of the program follows).
  std::function<void(const std::string& chiave, const config::Json& valore)> scegli;
  // The new combination is stored, saved and heard at once.
  std::function<void(const std::string& combo)> imposta_hotkey;
  // True while a new combination is being recorded: the global hotkey stays quiet meanwhile.
  std::function<void(bool)> pausa_hotkey;
  // Asks for the microphone list (read again from the sound system when `rileggi`); it arrives
  // through `mostra_microfoni`.
  std::function<void(bool rileggi)> chiedi_microfoni;
  std::function<bool()> leggi_autostart;
  std::function<void(bool)> imposta_autostart;  // throws on failure
  std::function<void(const std::string& nativo)> cambia_lingua_ui;
  std::function<void(bool scuro)> imposta_tema;
  std::function<bool()> tema_scuro;
  std::function<bool()> usa_servizio;
  std::function<std::string()> email;
  std::function<std::vector<StatoProvider>(std::string_view sezione)> provider;
  std::function<std::optional<std::string>(std::string_view sezione)> attivo;
  std::function<void(std::string_view sezione, const std::string& nome)> imposta_attivo;
  std::function<void(std::string_view sezione, const std::string& nome, const std::string& modello)>
      imposta_modello;
  // The provider's own list of models when one is at hand (it has a key and answered within the
  // day); nothing: the built-in list serves.
  std::function<std::optional<std::vector<std::string>>(std::string_view provider)>
      modelli_elencati;
  // Asks the providers that have a key for their lists, on workers (`forza`: those that answered
  // within the day too); each list arrives through `mostra_modelli`.
  std::function<void(bool forza)> chiedi_modelli;
  FunzioniChiavi chiavi;
  // After the keys window closed with changes: the status line goes to the log, and the providers
  // are asked for their lists again.
  std::function<void()> chiavi_cambiate;
  std::function<void(std::string_view pagina)> mostra_pagina;
  std::function<void()> riduci_nel_tray;
  std::function<void()> apri_registro;
  // How the dictation key works on this desktop, and where a Wayland compositor binds it, the
  // lines to add to its configuration.
  std::function<platform::GuidaScorciatoia()> guida_scorciatoia;
  std::function<void(const std::string& testo)> copia;
  std::function<void(const std::string& riga)> log;
};

class PaginaImpostazioni : public Pagina {
  Q_OBJECT

 public:
  PaginaImpostazioni(QWidget* genitore, FunzioniImpostazioni funzioni);

  void aggiorna() override;
  void sincronizza() override;
  // The microphone list arrived (the default entry is added in front).
  void mostra_microfoni(const std::vector<std::string>& nomi);
  // A provider's list of models arrived: the model menus offer it.
  void mostra_modelli();
  // Opens the API keys window (modal; returns at once).
  FinestraChiavi* apri_finestra_chiavi();

  // What a test drives.
  RegistraCombo* hotkey() const { return hotkey_; }
  QLabel* messaggio_hotkey() const { return messaggio_hotkey_; }
  QComboBox* menu(std::string_view nome) const;
  QPushButton* bottone_chiavi() const { return bottone_chiavi_; }
  QPushButton* bottone_registro() const { return bottone_registro_; }
  QPushButton* bottone_microfoni() const { return aggiorna_microfoni_; }
  Interruttore* interruttore(std::string_view nome) const;
  FinestraChiavi* finestra_chiavi() const { return finestra_chiavi_; }

 private:
  QComboBox* riga_opzione(QWidget* carta, class QVBoxLayout* colonna, const QString& etichetta,
                          const char* nome);
  void costruisci_sistema(QVBoxLayout* colonna);
  void costruisci_lingue(QVBoxLayout* colonna);
  void costruisci_motori(QVBoxLayout* colonna);
  void costruisci_destra(QVBoxLayout* colonna);
  void riempi_lingue();
  void aggiorna_provider();
  // Fills a section's model menu; the notice line for a configured model its provider no longer
  // lists, or an empty text.
  QString riempi_modelli(std::string_view sezione);
  void combo_registrata(const std::vector<std::string>& nomi);

  FunzioniImpostazioni f_;
  RegistraCombo* hotkey_ = nullptr;
  QLabel* messaggio_hotkey_ = nullptr;
  std::vector<std::pair<std::string, QComboBox*>> menu_;
  std::vector<std::pair<std::string, Interruttore*>> interruttori_;
  QPushButton* aggiorna_microfoni_ = nullptr;
  QPushButton* bottone_chiavi_ = nullptr;
  QPushButton* bottone_registro_ = nullptr;
  QLabel* avviso_motori_ = nullptr;
  QPointer<FinestraChiavi> finestra_chiavi_;
};

}  // namespace vocara::gui
