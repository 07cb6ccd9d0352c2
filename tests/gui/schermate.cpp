// Renders what the interface shows to PNG files, for a person to look at: the main window on
// every page in light and dark, in English, Italian and Hindi, filled as a user's would be (30
// dictations, long, on several lines and in Hindi; a 200-word dictionary; a Groq key), the
// bottom of the Settings page, the API keys window, the session log, the History page asking to
// confirm the clear, the Dictionary refusing a blank word, a toast, an error toast, the update
// pop-up, the tray menu, the dictation key's lines for sway and frames of every scene of the
// onboarding presentation; the Home page with a dictation kept aside; the floating bar in every
// state with its menus, the hotkey hint, the satellite and the state pill, in the same languages
// and themes; then every state of the My
// account and Support pages, the account window and the service notice, in the three languages
// (light) and in English (dark), against a fake service on 127.0.0.1.
// Usage: gui_schermate <output-folder> (scripts/screenshots.sh runs it under Xvfb).
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ambiente_gui.h"
#include "comune/cartella_temporanea.h"
#include "comune/dati_realistici.h"
#include "core/http.h"
#include "dettatura/config.h"
#include "fakes/server_finto.h"
#include "gui/barra/presenza_barra.h"
#include "gui/ciclo_poll.h"
#include "gui/dialogo_avviso.h"
#include "gui/finestra.h"
#include "gui/finestra_account.h"
#include "gui/finestra_registro.h"
#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/logica/mappe.h"
#include "gui/pagine/pagina_account.h"
#include "gui/pagine/pagina_assistenza.h"
#include "gui/pagine/pagina_diario.h"
#include "gui/pagine/pagina_dizionario.h"
#include "gui/pagine/pagina_home.h"
#include "gui/pagine/pagina_impostazioni.h"
#include "gui/presentazione.h"
#include "gui/rail.h"
#include "gui/riquadro_scorciatoia.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/toast.h"
#include "gui/tray.h"
#include "processing/elenco_modelli.h"
#include "traduzioni/traduzioni.h"

using namespace vocara;

namespace {

QString cartella_uscita;
int salvate = 0;

void salva(const QPixmap& immagine, const QString& nome) {
  const QString percorso = cartella_uscita + QLatin1Char('/') + nome + QStringLiteral(".png");
  if (!immagine.save(percorso)) {
    std::fprintf(stderr, "gui_schermate: cannot write %s\n", qPrintable(percorso));
    std::exit(1);
  }
  ++salvate;
}

void lascia_disegnare() {
  // The window's size is applied again 200 ms after each construction.
  QTest::qWait(300);
  QApplication::processEvents();
}

// Floating windows as they look on the screen: each cut to its shape, at their places relative to
// each other, on a neutral desktop.
QPixmap sul_desktop(std::vector<QWidget*> finestre) {
  constexpr int BORDO = 24;
  QRect tutto;
  for (QWidget* w : finestre) tutto |= w->geometry();
  tutto.adjust(-BORDO, -BORDO, BORDO, BORDO);
  QPixmap sfondo(tutto.size());
  sfondo.fill(QColor(0x8a, 0x93, 0xa0));
  QPainter p(&sfondo);
  for (QWidget* w : finestre) {
    const QPoint origine = w->pos() - tutto.topLeft();
    p.save();
    if (!w->mask().isEmpty()) p.setClipRegion(w->mask().translated(origine));
    p.drawPixmap(origine, w->grab());
    p.restore();
  }
  return sfondo;
}

void scegli_lingua(test::AmbienteFinestra& ambiente, const char* nativo) {
  QComboBox* menu_lingue = ambiente.finestra->rail()->menu_lingua();
  const int indice = menu_lingue->findText(QString::fromUtf8(nativo));
  menu_lingue->setCurrentIndex(indice);
  emit menu_lingue->activated(indice);
  ambiente.tick();
}

// Content the service would send, in the language of each interface.
struct Contenuti {
  const char* messaggio;
  const char* risposta;
  const char* titolo_avviso;
  const char* testo_avviso;
  const char* link_avviso;
};
Contenuti contenuti(std::string_view lingua) {
  if (lingua == "it") {
    return {"Il microfono si ferma dopo pochi secondi.",
            "Grazie! Prova a scegliere il microfono dal menu della barra e facci sapere.",
            "Manutenzione stanotte",
            "Tra l'1 e le 2 la dettatura con l'account potrebbe non rispondere. Le tue API key "
            "funzionano come sempre.",
            "Dettagli"};
  }
  if (lingua == "hi") {
    return {"माइक्रोफ़ोन कुछ सेकंड बाद रुक जाता है।", "धन्यवाद! बार के मेनू से माइक्रोफ़ोन चुनकर देखें और हमें बताएँ।",
            "आज रात रखरखाव",
            "रात 1 से 2 बजे के बीच खाते से डिक्टेशन जवाब नहीं दे सकता। आपकी API कुंजियाँ हमेशा "
            "की तरह काम करती हैं।",
            "विवरण"};
  }
  return {"The microphone stops after a few seconds.",
          "Thanks! Try choosing the microphone from the bar's menu and let us know.",
          "Maintenance tonight",
          "Between 1 and 2 a.m. dictation through the account may not answer. Your own API keys "
          "work as usual.",
          "Details"};
}

// Every state of the account and Support pages, the account window and the notice, in the
// interface language and theme now in force.
void schermate_account(test::AmbienteFinestra& ambiente, const QString& suffisso,
                       std::string_view lingua) {
  gui::Finestra& finestra = *ambiente.finestra;
  const Contenuti c = contenuti(lingua);
  const auto nome = [&](const char* cosa) { return QLatin1String(cosa) + suffisso; };
  const auto in_pagina = [&](const char* chiave, const char* cosa) {
    finestra.mostra_pagina(chiave);
    lascia_disegnare();
    salva(finestra.root()->grab(), nome(cosa));
  };

  // Signed out: the account window in both modes, a refused password, a Google attempt.
  finestra.apri_finestra_account();
  gui::FinestraAccount* accesso = finestra.finestra_account();
  lascia_disegnare();
  salva(accesso->grab(), nome("accesso_accedi"));
  accesso->campo_email()->clear();
  QTest::keyClicks(accesso->campo_email(), QStringLiteral("anna@example.it"));
  QTest::keyClicks(accesso->campo_password(), QStringLiteral("sbagliata"));
  accesso->bottone_principale()->click();
  lascia_disegnare();
  salva(accesso->grab(), nome("accesso_errore"));
  accesso->bottone_google()->click();
  lascia_disegnare();
  salva(accesso->grab(), nome("accesso_google_attesa"));
  // The browser comes back with an error from the site.
  std::string ritorno;
  ambiente.attendi([&] {
    const auto aperti = ambiente.browser_aperti();
    if (aperti.empty()) return false;
    ritorno = aperti.back().substr(aperti.back().find("redirect=") + 9);
    return true;
  });
  http::invia({.url = ritorno + "?errore=annullato"});
  ambiente.attendi([&] { return accesso->riga_esito()->property("attesa") == false; });
  lascia_disegnare();
  salva(accesso->grab(), nome("accesso_google_fallito"));
  accesso->bottone_cambio()->click();
  lascia_disegnare();
  salva(accesso->grab(), nome("accesso_registrati"));
  accesso->close();
  ambiente.tick();

  // The Support form: too short, reporting a dictation, sending, sent.
  auto* assistenza = static_cast<gui::PaginaAssistenza*>(finestra.pagina("nav_assistenza"));
  finestra.mostra_pagina("nav_assistenza");
  assistenza->campo_email()->setText(QStringLiteral("anna@example"));
  assistenza->casella()->setPlainText(QStringLiteral("Help"));
  assistenza->bottone_invia()->click();
  in_pagina("nav_assistenza", "assistenza_corto");
  storia::Voce voce;
  voce.data = "03/05/2025 · 10:42";
  voce.testo = "Testo pulito.";
  voce.lingua = "it";
  voce.elaborazione = "pulizia";
  voce.stile = "formale";
  voce.scrivi_in = "inglese";
  finestra.segnala_dettatura(voce);
  in_pagina("nav_assistenza", "assistenza_segnalazione");
  assistenza->casella()->setPlainText(QString::fromUtf8(c.messaggio));
  assistenza->campo_email()->setText(QStringLiteral("anna@example.it"));
  assistenza->allega()->setChecked(true);
  assistenza->bottone_invia()->click();
  lascia_disegnare();
  salva(finestra.root()->grab(), nome("assistenza_invio"));
  ambiente.attendi([&] { return assistenza->bottone_invia()->isEnabled(); });
  in_pagina("nav_assistenza", "assistenza_inviata");

  // Signed in: the ticket list, an open conversation, the page and window of the account.
  ambiente.config->imposta_in("/account/email", "anna@example.it");
  ambiente.config->imposta_in("/account/token", "tok-schermate");
  finestra.mostra_pagina("nav_assistenza");
  assistenza = static_cast<gui::PaginaAssistenza*>(finestra.pagina("nav_assistenza"));
  ambiente.attendi([&] { return assistenza->elenco()->findChild<QFrame*>("ticket_12"); });
  in_pagina("nav_assistenza", "assistenza_richieste");
  QTest::mouseClick(
      assistenza->elenco()->findChild<QFrame*>("ticket_12")->findChild<QWidget*>("testa_ticket"),
      Qt::LeftButton);
  in_pagina("nav_assistenza", "assistenza_conversazione");
  in_pagina("nav_account", "account_connesso");
  finestra.apri_finestra_account();
  lascia_disegnare();
  salva(finestra.finestra_account()->grab(), nome("accesso_connesso"));
  finestra.finestra_account()->close();
  ambiente.config->imposta_in("/account/token", "");

  // The service notice: a dismissable one with a link, then a blocking one.
  for (const bool bloccante : {false, true}) {
    config::Json avviso = {{"id", bloccante ? 8 : 7},
                           {"titolo", c.titolo_avviso},
                           {"testo", c.testo_avviso},
                           {"link", "https://vocara.app/stato"},
                           {"bloccante", bloccante}};
    if (!bloccante) avviso["etichetta_link"] = c.link_avviso;
    finestra.poll().azione(gui::Azione::di("avviso", avviso));
    ambiente.tick();
    lascia_disegnare();
    salva(finestra.dialogo_avviso()->grab(),
          nome(bloccante ? "avviso_bloccante" : "avviso_normale"));
    delete finestra.dialogo_avviso();
  }
}

// The onboarding presentation: frames of every scene (the moments where something has just moved
// and the last moment of each), on a clock of our own so that each frame is exactly that moment.
void presentazioni(const char* codice, bool scuro, double scala, const QString& prefisso) {
  traduzioni::imposta_lingua(codice);
  gui::applica_font_lingua(codice);
  gui::Tema::istanza().imposta(scuro);
  gui::imposta_scala(scala);
  std::int64_t ora = 0;
  gui::Presentazione::Collegamenti c;
  c.orologio_ms = [&ora] { return ora; };
  // A screen large enough for the pop-up at this scale, as a dense monitor would be.
  auto* p = new gui::Presentazione("shift+windows", QRect(0, 0, 1920 * scala, 1080 * scala), c);
  const std::pair<int, int> fotogrammi[] = {{0, 0},   {1, 0},    {1, 90},   {1, 180},
                                            {2, 120}, {2, 800},  {2, 3199}, {3, 0},
                                            {4, 0},   {4, 1700}, {4, 3199}};
  for (const auto& [scena, ms] : fotogrammi) {
    p->vai_a(scena);
    ora += ms;
    p->tela()->aggiorna();
    lascia_disegnare();
    salva(p->grab(), QStringLiteral("%1_%2_%3_scena%4_%5ms")
                         .arg(prefisso)
                         .arg(QLatin1String(codice))
                         .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro"))
                         .arg(scena + 1)
                         .arg(ms, 4, 10, QLatin1Char('0')));
  }
  delete p;
  gui::imposta_scala(1.0);
}

QPixmap sul_desktop(QWidget* finestra) {
  return sul_desktop(std::vector<QWidget*>{finestra});
}

// The bar and its companions, fed by a controller of the program's own making, so that each
// state is shown as long as it takes to photograph it.
struct BarraInPosa {
  config::Configurazione& config;
  gui::MappeMenu mappe;
  dettatura::Stato stato = dettatura::Stato::nascosto;
  gui::Flottanti flottanti;
  gui::CicloPoll poll;
  std::unique_ptr<gui::PresenzaBarra> presenza;

  explicit BarraInPosa(config::Configurazione& c) : config(c), mappe(gui::costruisci_mappe(c)) {
    gui::ComandiBarra comandi;
    comandi.stato = [this] { return stato; };
    comandi.registrazione_attiva = [this] { return stato == dettatura::Stato::rec; };
    comandi.connessa = [] { return true; };
    comandi.storia = [] {
      std::vector<storia::Voce> voci;
      const char* testi[] = {
          "Ciao Marco, ti confermo la riunione di domani alle dieci.",
          "Remember to send the quarterly figures to the whole team before Friday, and copy the "
          "auditors in.",
          "नमस्ते, कल की बैठक के लिए धन्यवाद।"};
      int minuto = 12;
      for (const char* t : testi) {
        storia::Voce v;
        v.ora = "09:" + std::to_string(minuto++);
        v.testo = t;
        voci.push_back(v);
      }
      return voci;
    };
    comandi.microfoni = [] {
      return std::vector<std::string>{"USB Microphone", "Built-in Audio Analog Stereo"};
    };
    comandi.mappe = [this]() -> const gui::MappeMenu& { return mappe; };
    comandi.area_lavoro = [] { return QGuiApplication::primaryScreen()->geometry(); };
    presenza = std::make_unique<gui::PresenzaBarra>(config, std::move(comandi), flottanti);
    presenza->aggiungi_passi(poll);
    presenza->crea_barra();
  }
  void in_stato(dettatura::Stato s) {
    stato = s;
    poll.tick();
  }
  gui::FinestraBarra* finestra() { return presenza->barra().finestra(); }
};

void fotografa_barra(config::Configurazione& config, const QString& lingua, const QString& tema) {
  using dettatura::Stato;
  BarraInPosa posa(config);
  gui::BarraFlottante& barra = posa.presenza->barra();
  const auto nome = [&](const char* cosa) {
    return QStringLiteral("barra_%1_%2_%3").arg(lingua, tema, QLatin1String(cosa));
  };
  const auto foto = [&](const char* cosa) {
    lascia_disegnare();
    salva(sul_desktop(posa.finestra()), nome(cosa));
  };
  posa.in_stato(Stato::nascosto);
  foto("riposo");
  barra.espandi();
  foto("aperta");
  posa.in_stato(Stato::rec);
  foto("rec");
  barra.comprimi();
  posa.in_stato(Stato::lavoro);
  foto("lavoro");
  posa.in_stato(Stato::riprova);
  foto("riprova");
  posa.in_stato(Stato::nascosto);
  posa.presenza->avviso(traduzioni::t("cmd_niente_da_fare"), 60.0);
  posa.poll.tick();
  foto("avviso");

  // The hotkey hint and the satellite under an idle bar.
  posa.presenza->avviso(traduzioni::t("cmd_ripristinato"), 0.0);
  posa.poll.tick();
  posa.poll.tick();
  posa.presenza->nuova_selezione(
      "Selected words in another program, thirteen of them in all for the count");
  barra.programma_suggerimento();
  lascia_disegnare();
  salva(sul_desktop({posa.finestra(), posa.presenza->satellite(), barra.suggerimento()}),
        nome("suggerimento"));
  barra.nascondi_suggerimento();

  // The menus: each chip's choice menu, the context menu with its two sub-menus.
  barra.espandi();
  lascia_disegnare();
  const std::pair<gui::Scelta, const char*> chip[] = {{gui::Scelta::dett, "menu_dettatura"},
                                                      {gui::Scelta::uscita, "menu_uscita"},
                                                      {gui::Scelta::modalita, "menu_modalita"},
                                                      {gui::Scelta::stile, "menu_stile"}};
  // A mode that takes a style, so that the Style chip opens its menu.
  const config::Json modalita = config.valore("modalita");
  config.imposta("modalita", "riscrivi");
  posa.presenza->sincronizza_menu();
  for (const auto& [scelta, cosa] : chip) {
    QTest::mouseClick(posa.finestra()->chip(scelta), Qt::LeftButton);
    lascia_disegnare();
    salva(sul_desktop({posa.finestra(), posa.presenza->popup().menu(0)}), nome(cosa));
  }
  config.imposta("modalita", modalita);
  posa.presenza->sincronizza_menu();
  barra.comprimi();
  const QPoint sulla_barra = posa.finestra()->mapToGlobal(QPoint(60, 10));
  for (const auto& [riga, cosa] :
       {std::pair{1, "menu_contesto_storia"}, std::pair{2, "menu_contesto_microfono"}}) {
    posa.presenza->menu_contesto(sulla_barra);
    lascia_disegnare();
    QTest::mouseClick(posa.presenza->popup().menu(0)->riga(riga), Qt::LeftButton);
    lascia_disegnare();
    salva(sul_desktop(
              {posa.finestra(), posa.presenza->popup().menu(0), posa.presenza->popup().menu(1)}),
          nome(cosa));
  }
  posa.presenza->popup().chiudi();

  // The satellite's other faces: a selection too long, the undo after a replacement.
  std::string lunga;
  for (int i = 0; i < 1501; ++i) lunga += "parola ";
  posa.presenza->nuova_selezione(lunga);
  lascia_disegnare();
  salva(sul_desktop({posa.finestra(), posa.presenza->satellite()}), nome("satellite_troppo"));
  posa.presenza->avviso(traduzioni::t("cmd_annulla"), 60.0, [] {});
  posa.poll.tick();
  lascia_disegnare();
  salva(sul_desktop({posa.finestra(), posa.presenza->satellite()}), nome("satellite_annulla"));
  posa.presenza->nuova_selezione("");

  // The state pill, as it shows while the bar is off.
  posa.presenza->imposta_barra(false);
  for (const auto& [stato, cosa] :
       {std::pair{Stato::rec, "pillola_rec"}, std::pair{Stato::lavoro, "pillola_lavoro"},
        std::pair{Stato::riprova, "pillola_riprova"}}) {
    posa.in_stato(stato);
    lascia_disegnare();
    salva(sul_desktop(posa.presenza->pillola()), nome(cosa));
  }
  posa.in_stato(Stato::nascosto);
  posa.presenza->imposta_barra(true);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_schermate <output-folder>\n");
    return 2;
  }
  cartella_uscita = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(cartella_uscita);

  const config::Json dati = {
      {"vocabolario", test::parole_realistiche(200)},
      {"stt",
       {{"groq", {{"api_key", "gsk_schermata"}, {"modello", "whisper-large-v3-turbo"}}},
        {"openai", {{"api_key", ""}, {"modello", "whisper-1"}}},
        {"deepgram", {{"api_key", ""}, {"modello", "nova-2"}}}}},
      {"hotkey_dettatura", "ctrl+alt+d"},
  };
  // Groq's list of models as its API answers it, the old default language model marked inactive:
  // Settings offers what it lists and marks the saved model it no longer serves.
  test::ServerFinto groq;
  groq.prepara("GET", "/openai/v1/models",
               test::RispostaFinta::json(200, nlohmann::ordered_json::parse(R"({"object":"list",
    "data":[
      {"id":"whisper-large-v3","object":"model","owned_by":"OpenAI","active":true},
      {"id":"whisper-large-v3-turbo","object":"model","owned_by":"OpenAI","active":true},
      {"id":"openai/gpt-oss-120b","object":"model","owned_by":"OpenAI","active":true},
      {"id":"openai/gpt-oss-20b","object":"model","owned_by":"OpenAI","active":true},
      {"id":"qwen/qwen3-32b","object":"model","owned_by":"Alibaba Cloud","active":true},
      {"id":"meta-llama/llama-prompt-guard-2-22m","object":"model","owned_by":"Meta",
       "active":true},
      {"id":"llama-3.3-70b-versatile","object":"model","owned_by":"Meta","active":false}]})")));
  setenv("VOCARA_URL_GROQ", groq.url().c_str(), 1);
  test::AmbienteFinestra ambiente(dati, false, test::storia_realistica(30),
                                  [](gui::ServiziFinestra& s, config::Configurazione&) {
                                    s.elenca_modelli = [](const std::string& p,
                                                          const std::string& k) {
                                      return modelli::chiedi_elenco(p, k);
                                    };
                                  });
  ambiente.config->imposta_in("/llm/groq/api_key", "gsk_schermata");
  ambiente.app->ricarica_provider();
  gui::Finestra& finestra = *ambiente.finestra;
  // The list arrives before the pictures are taken.
  finestra.mostra_pagina("nav_impostazioni");
  ambiente.attendi([&] {
    auto* imp = static_cast<gui::PaginaImpostazioni*>(finestra.pagina("nav_impostazioni"));
    return imp->menu("modello_llm")->findData(QStringLiteral("qwen/qwen3-32b")) >= 0;
  });
  for (const char* riga :
       {"Trascrizione: groq/whisper-large-v3-turbo | Modello AI: groq/llama-3.3-70b-versatile",
        "Pronto. Tieni premuto CTRL+ALT+D, parla, molla i tasti.",
        "[REC] Sto registrando... parla, poi molla i tasti.",
        "[STT groq 0.84s] ciao marco ti confermo la riunione di giovedì alle 15",
        "[LLM groq 0.61s] Ciao Marco, ti confermo la riunione di giovedì alle 15.",
        "[INCOLLA] Testo incollato nella finestra attiva.", "[RETE] Connessione di nuovo presente.",
        "[ACCOUNT] Nessun account: chiavi proprie."}) {
    finestra.log(riga);
  }
  ambiente.tick();
  lascia_disegnare();
  // The Home page of someone signed in for a while: greeting and totals. Every construction loads
  // the content again, so it is handed over after each change of language.
  const auto contenuto_di_giulia = [&] {
    gui::ContenutoHome contenuto;
    contenuto.nome = "Giulia";
    contenuto.parole_totali = 48210;
    contenuto.secondi_totali = 23400;
    finestra.metti_azione(gui::Azione::di("vetrina", gui::contenuto_a_json(contenuto)));
    ambiente.tick();
  };

  const std::pair<const char*, const char*> lingue[] = {
      {"en", "English"}, {"it", "Italiano"}, {"hi", "हिन्दी"}};
  for (const auto& [codice, nativo] : lingue) {
    // Chosen the way a user does: the rail's language menu and theme button.
    QComboBox* menu_lingue = finestra.rail()->menu_lingua();
    const int indice = menu_lingue->findText(QString::fromUtf8(nativo));
    menu_lingue->setCurrentIndex(indice);
    emit menu_lingue->activated(indice);
    ambiente.tick();
    contenuto_di_giulia();
    for (const bool scuro : {false, true}) {
      if (gui::Tema::istanza().scuro() != scuro) finestra.rail()->bottone_tema()->click();
      for (const gui::VocePagina& p : gui::PAGINE) {
        finestra.mostra_pagina(p.chiave);
        lascia_disegnare();
        salva(finestra.root()->grab(),
              QStringLiteral("finestra_%1_%2_%3")
                  .arg(QLatin1String(codice))
                  .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro"))
                  .arg(QString::fromUtf8(p.chiave.data(), p.chiave.size())));
      }
      const QString suffisso = QStringLiteral("%1_%2")
                                   .arg(QLatin1String(codice))
                                   .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro"));
      // Home with a dictation kept aside: the card that sends it again or discards it. Grabbed at
      // once: the next tick hides it, as no dictation is kept here.
      finestra.mostra_pagina("nav_home");
      auto* home = static_cast<gui::PaginaHome*>(finestra.pagina("nav_home"));
      home->mostra_riprova(true);
      salva(finestra.root()->grab(), QStringLiteral("home_riprova_") + suffisso);
      home->mostra_riprova(false);
      // The bottom of the Settings page, which is taller than the window.
      finestra.mostra_pagina("nav_impostazioni");
      if (auto* area = finestra.pagina("nav_impostazioni")->findChild<QScrollArea*>()) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        lascia_disegnare();
        salva(finestra.root()->grab(), QStringLiteral("impostazioni_fine_") + suffisso);
        area->verticalScrollBar()->setValue(0);
      }
      // The language model's menu open on the provider's list, the saved model marked.
      auto* imp = static_cast<gui::PaginaImpostazioni*>(finestra.pagina("nav_impostazioni"));
      finestra.mostra_pagina("nav_impostazioni");
      QComboBox* modelli_llm = imp->menu("modello_llm");
      modelli_llm->showPopup();
      lascia_disegnare();
      salva(sul_desktop({finestra.root(), modelli_llm->view()->window()}),
            QStringLiteral("impostazioni_modelli_") + suffisso);
      modelli_llm->hidePopup();
      // The API keys window, one key shown on request.
      gui::FinestraChiavi* chiavi = imp->apri_finestra_chiavi();
      chiavi->mostra("anthropic")->setChecked(false);
      lascia_disegnare();
      salva(chiavi->grab(), QStringLiteral("chiavi_") + suffisso);
      chiavi->close();
      // The session log.
      gui::FinestraRegistro* registro = finestra.apri_registro();
      lascia_disegnare();
      salva(registro->grab(), QStringLiteral("registro_") + suffisso);
      registro->close();
      // History asking to confirm the clear; the Dictionary refusing a blank word.
      finestra.mostra_pagina("nav_diario");
      auto* diario = static_cast<gui::PaginaDiario*>(finestra.pagina("nav_diario"));
      diario->bottone_svuota()->click();
      lascia_disegnare();
      salva(finestra.root()->grab(), QStringLiteral("diario_conferma_") + suffisso);
      diario->timer_conferma().stop();
      QMetaObject::invokeMethod(&diario->timer_conferma(), "timeout");
      finestra.mostra_pagina("nav_dizionario");
      auto* diz = static_cast<gui::PaginaDizionario*>(finestra.pagina("nav_dizionario"));
      diz->campo()->setText(QStringLiteral("   "));
      diz->bottone_aggiungi()->click();
      lascia_disegnare();
      salva(finestra.root()->grab(), QStringLiteral("dizionario_rifiuto_") + suffisso);
      diz->campo()->clear();
      if (std::string_view(codice) == "en") {
        // A rail row under the pointer, and the open language menu.
        finestra.mostra_pagina("nav_home");
        QTest::mouseMove(finestra.rail()->voce("nav_diario"));
        lascia_disegnare();
        salva(finestra.root()->grab(),
              QStringLiteral("finestra_en_%1_sotto_il_puntatore")
                  .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")));
        // The pointer rests on the page's header, over no control.
        QTest::mouseMove(finestra.root(), QPoint(600, 10));
        QComboBox* lingue = finestra.rail()->menu_lingua();
        lingue->showPopup();
        lascia_disegnare();
        salva(lingue->view()->window()->grab(),
              QStringLiteral("menu_lingua_en_%1")
                  .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")));
        lingue->hidePopup();
      }
      // The update pop-up, on a neutral desktop.
      finestra.aggiornamento().segna_pronto({"1.20", "/tmp/vocara-linux_1.20_amd64.deb", ""});
      finestra.aggiornamento().mostra();
      lascia_disegnare();
      salva(sul_desktop(finestra.aggiornamento().popup()),
            QStringLiteral("popup_aggiornamento_%1_%2")
                .arg(QLatin1String(codice))
                .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")));
      finestra.aggiornamento().popup()->close();
      fotografa_barra(*ambiente.config, QLatin1String(codice),
                      scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro"));
      // The tray menu as it opens.
      QMenu* menu = finestra.tray()->menu();
      menu->popup(QPoint(40, 40));
      lascia_disegnare();
      salva(menu->grab(), QStringLiteral("tray_%1_%2")
                              .arg(QLatin1String(codice))
                              .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")));
      menu->close();
    }
  }

  // Toasts, in both themes.
  gui::Flottanti flottanti;
  for (const bool scuro : {false, true}) {
    gui::Tema::istanza().imposta(scuro);
    const QString tema = scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro");
    traduzioni::imposta_lingua("en");
    gui::Toast* t =
        gui::mostra_toast(QString::fromStdString(traduzioni::t("toast_incolla")), flottanti);
    gui::Toast* e =
        gui::mostra_toast(QString::fromStdString(traduzioni::t("toast_offline")), flottanti);
    lascia_disegnare();
    salva(sul_desktop(t), QStringLiteral("toast_") + tema);
    salva(sul_desktop(e), QStringLiteral("toast_errore_") + tema);
    delete t;
    delete e;
  }
  // The account and Support pages against a fake service.
  {
    test::ServerFinto servizio;
    test::VariabileAmbiente api("VOCARA_URL_API", servizio.url().c_str());
    test::VariabileAmbiente sito("VOCARA_URL_SITO", servizio.url().c_str());
    servizio.prepara("POST", "/v1/login",
                     test::RispostaFinta::json(401, {{"detail", "credenziali non valide"}}));
    servizio.prepara("POST", "/v1/assistenza",
                     test::RispostaFinta::json(200, {{"ok", true}, {"numero", 12}, {"url", ""}})
                         .con_ritardo(std::chrono::milliseconds(300)));
    servizio.prepara("GET", "/v1/assistenza/mie", [](const test::RichiestaRicevuta&) {
      const Contenuti c = contenuti(traduzioni::lingua_corrente());
      return test::RispostaFinta::json(
          200, {{"ok", true},
                {"ticket",
                 {{{"numero", 12},
                   {"oggetto", c.messaggio},
                   {"stato", "attesa_utente"},
                   {"messaggi",
                    {{{"da", "utente"}, {"quando", "2025-05-03T10:42:11Z"}, {"testo", c.messaggio}},
                     {{"da", "assistenza"},
                      {"quando", "2025-05-03T11:05:40Z"},
                      {"testo", c.risposta}}}}},
                  {{"numero", 9},
                   {"oggetto", "Vocara 1.18"},
                   {"stato", "risolto"},
                   {"messaggi", {}}}}}});
    });
    test::AmbienteFinestra conto;
    lascia_disegnare();
    const std::tuple<const char*, const char*, bool> giri[] = {{"en", "English", false},
                                                               {"it", "Italiano", false},
                                                               {"hi", "हिन्दी", false},
                                                               {"en", "English", true}};
    for (const auto& [codice, nativo, scuro] : giri) {
      scegli_lingua(conto, nativo);
      if (gui::Tema::istanza().scuro() != scuro) conto.finestra->rail()->bottone_tema()->click();
      schermate_account(
          conto,
          QStringLiteral("_%1_%2").arg(QLatin1String(codice),
                                       scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")),
          codice);
    }
  }

  // The dictation key on a Wayland desktop, as the Settings page embeds it, on a page's background.
  platform::SceltaSessione sway;
  sway.tipo = platform::TipoSessione::wayland_wlroots;
  sway.desktop = platform::Desktop::sway;
  for (const char* codice : {"en", "hi"}) {
    traduzioni::imposta_lingua(codice);
    for (const bool scuro : {false, true}) {
      gui::Tema::istanza().imposta(scuro);
      QWidget pagina;
      pagina.setProperty("ruolo", "pagina");
      auto* colonna = new QVBoxLayout(&pagina);
      colonna->addWidget(new gui::RiquadroScorciatoia(
          platform::guida_scorciatoia(sway, "shift+windows", "/usr/bin/vocara"), &pagina));
      colonna->addStretch();
      pagina.resize(760, 240);
      pagina.show();
      lascia_disegnare();
      salva(pagina.grab(), QStringLiteral("scorciatoia_sway_%1_%2")
                               .arg(QLatin1String(codice))
                               .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")));
    }
  }
  for (const char* codice : {"en", "it", "hi"}) {
    for (const bool scuro : {false, true}) presentazioni(codice, scuro, 1.0, "presentazione");
  }
  // At twice the scale, as on a 192 dpi screen: the same frames, sharp and in proportion.
  presentazioni("en", false, 2.0, "presentazione_2x");
  presentazioni("hi", true, 2.0, "presentazione_2x");
  std::printf("gui_schermate: %d images in %s\n", salvate, qPrintable(cartella_uscita));
  return 0;
}
