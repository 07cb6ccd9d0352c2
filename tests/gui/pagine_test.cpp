// The pages of the main window driven as a user drives them: clicks, keys and the queue the
// window drains, on a real controller with a fake microphone.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <sys/stat.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextLayout>

#include "ambiente_gui.h"
#include "comune/cartella_temporanea.h"
#include "comune/dati_realistici.h"
#include "core/rete.h"
#include "fakes/server_finto.h"
#include "gui/finestra_registro.h"
#include "gui/pagine/elementi.h"
#include "gui/pagine/pagina_diario.h"
#include "gui/pagine/pagina_dizionario.h"
#include "gui/pagine/pagina_home.h"
#include "gui/pagine/pagina_impostazioni.h"
#include "gui/pagine/registra_combo.h"
#include "gui/rail.h"
#include "gui/testi.h"
#include "gui/toast.h"
#include "processing/elenco_modelli.h"

namespace vocara::gui {
namespace {

using test::AmbienteFinestra;

template <class P>
P* pagina(AmbienteFinestra& amb, std::string_view chiave) {
  amb.finestra->mostra_pagina(chiave);
  return qobject_cast<P*>(amb.finestra->pagina(chiave));
}

std::vector<QString> testi_tasti(PaginaHome* home) {
  std::vector<QString> testi;
  for (QLabel* l : home->tasti()->findChildren<QLabel*>()) testi.push_back(l->text());
  return testi;
}

bool toast_mostrato(const std::string& testo) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<Toast*>(w); t && t->testo() == q(testo)) return true;
  }
  return false;
}

QStringList voci(QComboBox* menu) {
  QStringList v;
  for (int i = 0; i < menu->count(); ++i) v << menu->itemText(i);
  return v;
}

TEST(PaginaHome, KeyCapsFollowTheHotkeyAndTheLastCapIsTheAccentOne) {
  AmbienteFinestra amb(config::Json::object({{"hotkey_dettatura", "ctrl+alt+d"}}));
  auto* home = pagina<PaginaHome>(amb, "nav_home");
  EXPECT_EQ(testi_tasti(home), (std::vector<QString>{"Ctrl", "+", "Alt", "+", "D"}));
  std::vector<QFrame*> tasti;
  for (QFrame* f : home->tasti()->findChildren<QFrame*>()) {
    if (f->property("ruolo").toString() == QStringLiteral("tasto")) tasti.push_back(f);
  }
  ASSERT_EQ(tasti.size(), 3u);
  EXPECT_FALSE(tasti[0]->property("ultimo").toBool());
  EXPECT_TRUE(tasti[2]->property("ultimo").toBool());
  EXPECT_EQ(home->tasti()->accessibleName(), QStringLiteral("Dictation hotkey: Ctrl + Alt + D"));
}

TEST(PaginaHome, ASelectorGoesThroughTheConfigurationAndEveryMenuFollows) {
  AmbienteFinestra amb;
  auto* home = pagina<PaginaHome>(amb, "nav_home");
  auto* imp = qobject_cast<PaginaImpostazioni*>(amb.finestra->pagina("nav_impostazioni"));
  QComboBox* lingua = home->selettore("lingua");
  const int tedesco = lingua->findText(QStringLiteral("Deutsch"));
  ASSERT_GE(tedesco, 0);
  lingua->setCurrentIndex(tedesco);
  emit lingua->activated(tedesco);
  // Nothing is written until the window carries out the choice.
  EXPECT_EQ(amb.config->testo("lingua"), "");
  amb.tick();
  EXPECT_EQ(amb.config->testo("lingua"), "de");
  EXPECT_NE(test::leggi_file(amb.cartella / "config.json").find("\"lingua\": \"de\""),
            std::string::npos);
  EXPECT_EQ(imp->menu("lingua")->currentData().toString(), QStringLiteral("de"));
  EXPECT_TRUE(amb.nel_log("Dictation: Deutsch"));

  // A mode that takes a style, a style, then a mode without one: the style goes back to neutral
  // and its selector is disabled.
  QComboBox* modo = home->selettore("modalita");
  QComboBox* stile = home->selettore("stile");
  modo->setCurrentIndex(modo->findText(QStringLiteral("Fluent rewrite")));
  emit modo->activated(modo->currentIndex());
  amb.tick();
  EXPECT_TRUE(stile->isEnabled());
  stile->setCurrentIndex(stile->findText(QStringLiteral("Formal")));
  emit stile->activated(stile->currentIndex());
  amb.tick();
  EXPECT_EQ(amb.config->testo("stile"), "formale");
  modo->setCurrentIndex(modo->findText(QStringLiteral("Verbatim transcript")));
  emit modo->activated(modo->currentIndex());
  amb.tick();
  EXPECT_EQ(amb.config->testo("modalita"), "nessuna");
  EXPECT_EQ(amb.config->testo("stile"), "");
  EXPECT_EQ(stile->currentText(), QStringLiteral("Neutral"));
  EXPECT_FALSE(stile->isEnabled());

  // The tray's choice reaches the Home selector the same way.
  amb.finestra->metti_azione(Azione::di("lingua_uscita", "inglese"));
  amb.tick();
  EXPECT_EQ(home->selettore("lingua_uscita")->currentText(), QStringLiteral("English"));
}

// A tip that changed under the pointer or while its button has the focus would change what that
// button does, and a screen reader would read a button it never moved to: the card holds still.
TEST(PaginaHome, TheTipCardHoldsStillWhileItHasTheFocusOrThePointer) {
  AmbienteFinestra amb;
  auto* home = pagina<PaginaHome>(amb, "nav_home");
  amb.finestra->root()->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(amb.finestra->root()));
  ASSERT_TRUE(home->rotazione().isActive());

  home->bottone_azione()->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(home->rotazione().isActive()) << "the focus on its button";
  home->bottone_altro()->click();
  EXPECT_FALSE(home->rotazione().isActive()) << "another tip, still held";
  amb.finestra->rail()->voce("nav_home")->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(home->rotazione().isActive()) << "the focus left the card";

  QEvent entra(QEvent::Enter);
  QApplication::sendEvent(home->carta_sapevi(), &entra);
  EXPECT_FALSE(home->rotazione().isActive()) << "the pointer on the card";
  QEvent esce(QEvent::Leave);
  QApplication::sendEvent(home->carta_sapevi(), &esce);
  EXPECT_TRUE(home->rotazione().isActive());
}

TEST(PaginaHome, TipsRotateApplyWhatTheyDescribeAndFillTheCounters) {
  AmbienteFinestra amb;
  auto* home = pagina<PaginaHome>(amb, "nav_home");
  amb.tick();  // the local content: the sign-in card, then the built-in tips
  ASSERT_EQ(home->consigli().size(), 6u);
  EXPECT_EQ(home->consigli()[0].azione, "account");
  EXPECT_EQ(home->rotazione().interval(), PaginaHome::ROTAZIONE_SAPEVI_MS);

  // The fourth dot shows the casual-style tip and restarts the seven seconds.
  home->rotazione().stop();
  auto punti = home->findChildren<QPushButton*>(QString(), Qt::FindChildrenRecursively);
  QPushButton* quarto = nullptr;
  for (QPushButton* p : punti) {
    if (p->accessibleName() == QStringLiteral("Tip 5 of 6")) quarto = p;
  }
  ASSERT_NE(quarto, nullptr);
  quarto->click();
  EXPECT_EQ(home->consiglio_attuale(), 4u);
  EXPECT_TRUE(home->rotazione().isActive());
  EXPECT_TRUE(quarto->property("acceso").toBool());
  // Its button sets the mode, then the style, as if chosen on the selectors.
  home->bottone_azione()->click();
  amb.tick();
  EXPECT_EQ(amb.config->testo("modalita"), "riscrivi");
  EXPECT_EQ(amb.config->testo("stile"), "informale");
  EXPECT_EQ(home->selettore("stile")->currentText(), QStringLiteral("Informal"));

  home->bottone_altro()->click();
  EXPECT_EQ(home->consiglio_attuale(), 5u);
  home->bottone_altro()->click();
  EXPECT_EQ(home->consiglio_attuale(), 0u);

  ContenutoHome c;
  c.nome = "Giulia";
  c.parole_totali = 12000;
  c.secondi_totali = 1800;
  amb.finestra->metti_azione(Azione::di("vetrina", contenuto_a_json(c)));
  amb.tick();
  EXPECT_EQ(home->valore("parole")->text(), QStringLiteral("12,000"));
  EXPECT_EQ(home->valore("risparmio")->text(), QStringLiteral("4h 30m"));
  EXPECT_EQ(home->valore("velocita")->text(), QStringLiteral("400 wpm"));
  EXPECT_EQ(home->valore("dettature")->text(), QStringLiteral("0"));
  EXPECT_NE(home->findChild<QLabel*>()->text(), QString());
}

// A key press as X delivers it to the focused widget.
void premi(QWidget* w, Qt::Key tasto, const QString& testo = {}) {
  QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, testo);
  QApplication::sendEvent(w, &giu);
}
void rilascia(QWidget* w, Qt::Key tasto, Qt::KeyboardModifiers restano = Qt::NoModifier) {
  QKeyEvent su(QEvent::KeyRelease, tasto, restano);
  QApplication::sendEvent(w, &su);
}

TEST(PaginaImpostazioni, TheHotkeyIsRecordedByPressingItAndHeardAtOnce) {
  AmbienteFinestra amb;
  auto* imp = pagina<PaginaImpostazioni>(amb, "nav_impostazioni");
  RegistraCombo* hotkey = imp->hotkey();
  EXPECT_EQ(hotkey->text(), QStringLiteral("⇧ Shift  +  ⊞ Win"));
  hotkey->click();
  EXPECT_TRUE(hotkey->in_registrazione());
  EXPECT_TRUE(amb.finestra->hotkey_in_pausa()) << "the old combination must not dictate meanwhile";
  premi(hotkey, Qt::Key_Control);
  premi(hotkey, Qt::Key_Alt);
  premi(hotkey, Qt::Key_D, QStringLiteral("d"));
  rilascia(hotkey, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  rilascia(hotkey, Qt::Key_Alt, Qt::ControlModifier);
  rilascia(hotkey, Qt::Key_Control);
  EXPECT_FALSE(hotkey->in_registrazione());
  EXPECT_FALSE(amb.finestra->hotkey_in_pausa());
  EXPECT_EQ(amb.config->testo("hotkey_dettatura"), "ctrl+alt+d");
  amb.tick();
  EXPECT_NE(test::leggi_file(amb.cartella / "config.json").find("\"ctrl+alt+d\""),
            std::string::npos);
  EXPECT_TRUE(amb.nel_log("Dictation hotkey: CTRL+ALT+D"));
  auto* home = qobject_cast<PaginaHome*>(amb.finestra->pagina("nav_home"));
  EXPECT_EQ(testi_tasti(home), (std::vector<QString>{"Ctrl", "+", "Alt", "+", "D"}));

  // A letter alone would fire while typing: refused, the combination stays.
  hotkey->click();
  premi(hotkey, Qt::Key_A, QStringLiteral("a"));
  rilascia(hotkey, Qt::Key_A);
  EXPECT_EQ(amb.config->testo("hotkey_dettatura"), "ctrl+alt+d");
  EXPECT_EQ(imp->messaggio_hotkey()->text(), tq("combo_serve_modificatore"));
  EXPECT_EQ(imp->messaggio_hotkey()->property("ruolo").toString(), QStringLiteral("errore"));

  // Escape before any key cancels; so does leaving.
  hotkey->click();
  premi(hotkey, Qt::Key_Escape);
  EXPECT_FALSE(hotkey->in_registrazione());
  EXPECT_FALSE(amb.finestra->hotkey_in_pausa());
  EXPECT_EQ(amb.config->testo("hotkey_dettatura"), "ctrl+alt+d");
}

TEST(PaginaImpostazioni, KeysAreTrimmedAndStoredAsTheyChangeAndAnEmptyKeyIsNotSetUp) {
  AmbienteFinestra amb;
  auto* imp = pagina<PaginaImpostazioni>(amb, "nav_impostazioni");
  // A fresh configuration: nothing can transcribe, and the menu says which provider lacks what.
  EXPECT_FALSE(amb.app->stt_attivo());
  QComboBox* stt = imp->menu("stt");
  EXPECT_EQ(voci(stt), (QStringList{"—", "Groq — not set up", "OpenAI — not set up",
                                    "Deepgram — not set up"}));
  // Groq chosen before its key: active, and the page says its key is missing.
  const int groq = stt->findData(QStringLiteral("groq"));
  stt->setCurrentIndex(groq);
  emit stt->activated(groq);
  EXPECT_EQ(amb.app->stt_attivo(), "groq");
  EXPECT_EQ(amb.config->testo("stt_attivo"), "groq");
  EXPECT_TRUE(imp->bottone_chiavi()->accessibleDescription().contains(
      QStringLiteral("Groq has no API key yet")));
  // ...and a dictation says so instead of recording.
  amb.app->inizio_pressione();
  EXPECT_FALSE(amb.registratore->is_attivo());
  amb.tick();
  EXPECT_TRUE(toast_mostrato(traduzioni::t("toast_serve_chiave")));

  FinestraChiavi* chiavi = imp->apri_finestra_chiavi();
  QLineEdit* campo = chiavi->campo("groq");
  EXPECT_EQ(campo->echoMode(), QLineEdit::Password);
  // Pasted with the blanks and the line break of a web page.
  campo->setText(QStringLiteral("  gsk_ab12\r\n"));
  EXPECT_EQ(campo->text(), QStringLiteral("gsk_ab12"));
  EXPECT_EQ(amb.config->testo_in("/stt/groq/api_key"), "gsk_ab12");
  EXPECT_EQ(amb.config->testo_in("/llm/groq/api_key"), "gsk_ab12");
  const config::Json su_disco = config::Json::parse(test::leggi_file(amb.cartella / "config.json"));
  EXPECT_EQ(su_disco["stt"]["groq"]["api_key"], "gsk_ab12");
  struct stat info {};
  ASSERT_EQ(stat((amb.cartella / "config.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(stt->currentText(), QStringLiteral("Groq"));
  chiavi->mostra("groq")->click();
  EXPECT_EQ(campo->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(chiavi->mostra("groq")->accessibleName(),
            QStringLiteral("Hide the Groq (STT + LLM) key"));

  // A Deepgram key serves transcription only.
  chiavi->campo("deepgram")->setText(QStringLiteral("dg_1"));
  EXPECT_EQ(amb.config->testo_in("/stt/deepgram/api_key"), "dg_1");
  EXPECT_TRUE(amb.config->valore_in("/llm/deepgram").is_null());

  // Emptied: Groq is out of use under both sections.
  campo->clear();
  EXPECT_EQ(amb.config->testo_in("/llm/groq/api_key"), "");
  chiavi->chiudi()->click();
  amb.tick();
  EXPECT_EQ(amb.app->stt_attivo(), "deepgram");
  EXPECT_TRUE(voci(stt).contains(QStringLiteral("Groq — not set up")));
  EXPECT_TRUE(amb.nel_log("Trascrizione: deepgram/nova-2"));
  for (const std::string& riga : amb.finestra->registro().righe()) {
    EXPECT_EQ(riga.find("gsk_ab12"), std::string::npos) << "a key reached the log: " << riga;
  }
}

TEST(PaginaImpostazioni, TheMicrophoneListArrivesFromAThreadAndIsReadAgainOnRequest) {
  std::atomic<int> riletture = 0;
  AmbienteFinestra amb(config::Json::object({{"microfono", "Old headset"}}), false, nullptr,
                       [&](ServiziFinestra& s, config::Configurazione&) {
                         s.microfoni = [&](bool rileggi) {
                           if (rileggi) ++riletture;
                           return riletture ? std::vector<std::string>{"USB Mic", "Webcam"}
                                            : std::vector<std::string>{"USB Mic"};
                         };
                       });
  auto* imp = pagina<PaginaImpostazioni>(amb, "nav_impostazioni");
  QComboBox* mic = imp->menu("microfono");
  QTRY_COMPARE_WITH_TIMEOUT((amb.tick(), mic->count()), 3, 10000);
  // The configured device is not plugged in: it still shows as the choice.
  EXPECT_EQ(voci(mic), (QStringList{"(System default)", "USB Mic", "Old headset"}));
  EXPECT_EQ(mic->currentText(), QStringLiteral("Old headset"));
  imp->bottone_microfoni()->click();
  QTRY_COMPARE_WITH_TIMEOUT((amb.tick(), mic->count()), 4, 10000);
  EXPECT_EQ(riletture, 1);
  mic->setCurrentIndex(0);
  emit mic->activated(0);
  amb.tick();
  EXPECT_EQ(amb.config->testo("microfono"), "");
}

// Groq's list as its API answers it: the transcription and chat models side by side, a classifier,
// and the old default language model marked inactive.
const config::Json ELENCO_GROQ = config::Json::parse(R"({"object":"list","data":[
  {"id":"whisper-large-v3","object":"model","created":1693721698,"owned_by":"OpenAI",
   "active":true,"context_window":448,"public_apps":null},
  {"id":"whisper-large-v3-turbo","object":"model","created":1728413088,"owned_by":"OpenAI",
   "active":true,"context_window":448,"public_apps":null},
  {"id":"openai/gpt-oss-120b","object":"model","created":1754408224,"owned_by":"OpenAI",
   "active":true,"context_window":131072,"public_apps":null},
  {"id":"qwen/qwen3-32b","object":"model","created":1748396646,"owned_by":"Alibaba Cloud",
   "active":true,"context_window":131072,"public_apps":null},
  {"id":"meta-llama/llama-prompt-guard-2-22m","object":"model","created":1748632101,
   "owned_by":"Meta","active":true,"context_window":512,"public_apps":null},
  {"id":"llama-3.3-70b-versatile","object":"model","created":1733447754,"owned_by":"Meta",
   "active":false,"context_window":131072,"public_apps":null}]})");

// Groq set up with a key and its old default language model, the way a configuration saved last
// year looks; the list is asked of `url`.
struct GroqConElenco {
  explicit GroqConElenco(const std::string& url) { setenv("VOCARA_URL_GROQ", url.c_str(), 1); }
  ~GroqConElenco() { unsetenv("VOCARA_URL_GROQ"); }
  static config::Json configurazione() {
    config::Json c = config::Json::object();
    c["stt"] = config::config_default()["stt"];
    c["llm"] = config::config_default()["llm"];
    c["stt"]["groq"]["api_key"] = "gsk_elenco";
    c["llm"]["groq"]["api_key"] = "gsk_elenco";
    return c;
  }
};

TEST(PaginaImpostazioni, TheModelMenusOfferTheProvidersListAndMarkASavedModelItNoLongerHas) {
  test::ServerFinto groq;
  groq.prepara("GET", "/openai/v1/models", test::RispostaFinta::json(200, ELENCO_GROQ));
  GroqConElenco ambiente(groq.url());
  AmbienteFinestra amb(GroqConElenco::configurazione(), false, nullptr,
                       [&](ServiziFinestra& s, config::Configurazione&) {
                         s.elenca_modelli = [](const std::string& p, const std::string& k) {
                           return modelli::chiedi_elenco(p, k);
                         };
                       });
  auto* imp = pagina<PaginaImpostazioni>(amb, "nav_impostazioni");
  QComboBox* llm = imp->menu("modello_llm");
  QComboBox* stt = imp->menu("modello_stt");
  ASSERT_TRUE(amb.attendi([&] { return llm->findData(QStringLiteral("qwen/qwen3-32b")) >= 0; }));
  ASSERT_TRUE(groq.attendi_richieste(1));
  EXPECT_EQ(groq.richieste()[0].intestazione("Authorization"), "Bearer gsk_elenco");

  // Each kind gets its own models; the classifier is offered for neither.
  EXPECT_EQ(voci(stt), (QStringList{"whisper-large-v3-turbo", "whisper-large-v3"}));
  EXPECT_EQ(voci(llm), (QStringList{"llama-3.3-70b-versatile — not offered by the provider",
                                    "openai/gpt-oss-120b", "qwen/qwen3-32b"}));
  // The saved model stays the choice, its name as saved, and the page says why it may fail.
  EXPECT_EQ(llm->currentText(), QStringLiteral("llama-3.3-70b-versatile"));
  EXPECT_TRUE(imp->bottone_chiavi()->accessibleDescription().contains(
      QStringLiteral("Groq: llama-3.3-70b-versatile — not offered by the provider")));
  EXPECT_EQ(amb.config->testo_in("/llm/groq/modello"), "llama-3.3-70b-versatile");
  // Chosen again from the menu, it is stored by its name, not by the marked text.
  emit llm->activated(0);
  EXPECT_EQ(amb.config->testo_in("/llm/groq/modello"), "llama-3.3-70b-versatile");
  const int nuovo = llm->findData(QStringLiteral("openai/gpt-oss-120b"));
  llm->setCurrentIndex(nuovo);
  emit llm->activated(nuovo);
  EXPECT_EQ(amb.config->testo_in("/llm/groq/modello"), "openai/gpt-oss-120b");
  EXPECT_EQ(voci(llm), (QStringList{"openai/gpt-oss-120b", "qwen/qwen3-32b"}));

  // Settings opened again within the day does not ask again.
  amb.finestra->mostra_pagina("nav_home");
  amb.finestra->mostra_pagina("nav_impostazioni");
  amb.tick();
  EXPECT_EQ(groq.numero_richieste(), 1u);
  for (const std::string& riga : amb.finestra->registro().righe()) {
    EXPECT_EQ(riga.find("gsk_elenco"), std::string::npos) << "a key reached the log: " << riga;
  }
}

TEST(PaginaImpostazioni, AProviderThatCannotBeReachedLeavesTheBuiltInModels) {
  std::string url;
  {
    test::ServerFinto spento;
    url = spento.url();
  }  // nothing listens there any more
  GroqConElenco ambiente(url);
  test::CartellaTemporanea cache;
  {
    AmbienteFinestra amb(GroqConElenco::configurazione(), false, nullptr,
                         [&](ServiziFinestra& s, config::Configurazione&) {
                           s.elenca_modelli = [](const std::string& p, const std::string& k) {
                             return modelli::chiedi_elenco(p, k);
                           };
                           s.file_elenchi_modelli = cache / "Vocara" / "modelli.json";
                         });
    auto* imp = pagina<PaginaImpostazioni>(amb, "nav_impostazioni");
    ASSERT_TRUE(amb.attendi([&] { return amb.nel_log("[MODELLI]"); }));
    EXPECT_TRUE(amb.nel_log("Elenco dei modelli di Groq non disponibile"));
    EXPECT_EQ(voci(imp->menu("modello_llm")),
              (QStringList{"llama-3.3-70b-versatile", "llama-3.1-8b-instant"}));
    EXPECT_EQ(voci(imp->menu("modello_stt")),
              (QStringList{"whisper-large-v3-turbo", "whisper-large-v3"}));
    EXPECT_FALSE(std::filesystem::exists(cache / "Vocara" / "modelli.json"));
  }

  // A list kept from an earlier start serves at once, without asking.
  modelli::CacheElenchi(cache / "Vocara" / "modelli.json")
      .memorizza("groq", {"whisper-large-v3", "openai/gpt-oss-20b"}, rete::adesso_s());
  EXPECT_EQ(test::leggi_file(cache / "Vocara" / "modelli.json").find("gsk_"), std::string::npos);
  AmbienteFinestra dopo(GroqConElenco::configurazione(), false, nullptr,
                        [&](ServiziFinestra& s, config::Configurazione&) {
                          s.elenca_modelli = [](const std::string&, const std::string&) {
                            ADD_FAILURE() << "asked again within the day";
                            return std::vector<std::string>{};
                          };
                          s.file_elenchi_modelli = cache / "Vocara" / "modelli.json";
                        });
  auto* di_nuovo = pagina<PaginaImpostazioni>(dopo, "nav_impostazioni");
  dopo.tick();
  EXPECT_EQ(
      voci(di_nuovo->menu("modello_llm")),
      (QStringList{"llama-3.3-70b-versatile — not offered by the provider", "openai/gpt-oss-20b"}));
}

TEST(PaginaImpostazioni, TheSessionLogColoursItsTagsKeepsFiveHundredLinesAndCopies) {
  AmbienteFinestra amb;
  for (int i = 0; i < 600; ++i) amb.finestra->log("riga " + std::to_string(i));
  amb.finestra->log("[STT groq 1.2s] ciao");
  amb.finestra->log("] prima [REC]");
  amb.tick();
  FinestraRegistro* registro = amb.finestra->apri_registro();
  EXPECT_EQ(amb.finestra->apri_registro(), registro) << "one window at most";
  QTextDocument* doc = registro->testo()->document();
  EXPECT_EQ(doc->blockCount(), 500);
  const QTextBlock ultima = doc->lastBlock();
  const QTextBlock penultima = ultima.previous();
  EXPECT_EQ(penultima.text(), QStringLiteral("[STT groq 1.2s] ciao"));
  const auto colore_a = [](const QTextBlock& b, int posizione) {
    for (const QTextLayout::FormatRange& r : b.textFormats()) {
      if (posizione >= r.start && posizione < r.start + r.length)
        return r.format.foreground().color();
    }
    return QColor();
  };
  EXPECT_EQ(colore_a(penultima, 3), QColor(QStringLiteral("#8ec9ff")));
  EXPECT_NE(colore_a(penultima, 17), QColor(QStringLiteral("#8ec9ff")));
  EXPECT_NE(colore_a(ultima, 10), QColor(QStringLiteral("#ff8a80"))) << "\"]\" before \"[\"";
  // A line logged while the window is open appears in it.
  amb.finestra->log("[REC] dopo");
  amb.tick();
  EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("[REC] dopo"));
  registro->bottone_copia()->click();
  const QString appunti = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(appunti.endsWith(QStringLiteral("] prima [REC]\n[REC] dopo")));
  EXPECT_EQ(appunti.count(QLatin1Char('\n')), 499);
}

// Without a pointer the session log must close too: Escape from wherever the focus is in it, or
// its Close button, which Tab reaches after Copy.
TEST(PaginaImpostazioni, TheSessionLogClosesWithEscapeAndWithItsCloseButton) {
  AmbienteFinestra amb;
  for (const bool con_escape : {true, false}) {
    QPointer<FinestraRegistro> registro = amb.finestra->apri_registro();
    ASSERT_TRUE(QTest::qWaitForWindowActive(registro));
    registro->testo()->setFocus(Qt::TabFocusReason);
    if (con_escape) {
      QTest::keyClick(registro->testo(), Qt::Key_Escape);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), registro->bottone_chiudi());
      EXPECT_EQ(registro->bottone_chiudi()->text(), QStringLiteral("Close"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(registro.isNull()) << (con_escape ? "Escape" : "Close");
  }
}

TEST(PaginaDiario, ABrokenEntryIsSkippedTheCopyIsWholeAndClearingTakesTwoClicks) {
  const config::Json storia = config::Json::parse(R"([
    {"ora": "09:00", "testo": "vecchia senza data"},
    42,
    {"ora": "10:00", "data": "02/03/2025 · 10:00", "testo": 7},
    {"ora": "11:00", "data": "02/03/2025 · 11:00", "testo": "prima riga\nseconda riga"}
  ])");
  AmbienteFinestra amb(config::Json::object(), false, storia);
  auto* diario = pagina<PaginaDiario>(amb, "nav_diario");
  ASSERT_EQ(diario->carte().size(), 2u);
  const auto testi_carta = [](QWidget* c) {
    QStringList t;
    for (QLabel* l : c->findChildren<QLabel*>()) t << l->text();
    return t;
  };
  EXPECT_EQ(testi_carta(diario->carte()[0]),
            (QStringList{"02/03/2025 · 11:00", "prima riga seconda riga"}));
  EXPECT_EQ(testi_carta(diario->carte()[1]), (QStringList{"09:00", "vecchia senza data"}));
  diario->carte()[0]->findChild<QPushButton*>()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("prima riga\nseconda riga"));

  // One click asks; once the wait is over, the click is forgotten and nothing is gone.
  QPushButton* svuota = diario->bottone_svuota();
  svuota->click();
  EXPECT_EQ(svuota->text(), tq("diario_svuota_conferma"));
  EXPECT_EQ(diario->timer_conferma().interval(), PaginaDiario::CONFERMA_SVUOTA_MS);
  QMetaObject::invokeMethod(&diario->timer_conferma(), "timeout");
  EXPECT_EQ(svuota->text(), tq("diario_svuota"));
  svuota->click();
  EXPECT_EQ(amb.app->storia().size(), 4u) << "the first click after the wait only asks again";
  svuota->click();
  EXPECT_TRUE(amb.app->storia().empty());
  EXPECT_TRUE(diario->carte().empty());
  EXPECT_EQ(svuota->text(), tq("diario_svuota"));
  EXPECT_EQ(test::leggi_file(amb.cartella / "storia.json"), "[]");
  amb.tick();
  EXPECT_TRUE(toast_mostrato(traduzioni::t("diario_svuotato")));
}

TEST(PaginaDiario, AFullHistoryShowsItsNewestCardsAtOnceAndTheRestOnceEachWithoutRepeats) {
  const nlohmann::ordered_json storia = test::storia_realistica(100);
  AmbienteFinestra amb(config::Json::object(), false, storia);
  auto* diario = pagina<PaginaDiario>(amb, "nav_diario");
  // The history read at start is announced to the window at its first tick, which refreshes the
  // page: let it come now, or it restarts the list in the middle of the checks below.
  amb.tick();
  EXPECT_EQ(diario->carte().size(), PaginaDiario::CARTE_SUBITO);
  QApplication::processEvents();
  // Shown again while its cards are still being built: the list starts over, no entry twice.
  diario->aggiorna();
  QTRY_VERIFY_WITH_TIMEOUT(diario->completa(), 10000);
  QApplication::processEvents();
  ASSERT_EQ(diario->carte().size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) {
    const QString attesa = q(storia[99 - i]["data"].get<std::string>());
    EXPECT_EQ(diario->carte()[i]->findChild<QLabel*>()->text(), attesa) << "card " << i;
  }
}

TEST(PaginaDizionario, WordsAreAddedEditedAndRemovedAndABlankWordIsRefused) {
  AmbienteFinestra amb(config::Json::object({{"vocabolario", {"Vocara", "PortAudio"}}}));
  auto* diz = pagina<PaginaDizionario>(amb, "nav_dizionario");
  const auto salvato = [&](std::vector<std::string> attese) {
    QTRY_COMPARE_WITH_TIMEOUT((amb.tick(), amb.config->lista_testi("vocabolario")), attese, 10000);
  };
  diz->campo()->setText(QStringLiteral("  Kubernetes \t"));
  diz->bottone_aggiungi()->click();
  salvato({"Vocara", "PortAudio", "Kubernetes"});
  QTRY_VERIFY_WITH_TIMEOUT((amb.tick(), toast_mostrato(traduzioni::t("vocab_salvato"))), 10000);
  EXPECT_TRUE(diz->campo()->text().isEmpty());

  diz->campo()->setText(QStringLiteral("   "));
  diz->bottone_aggiungi()->click();
  EXPECT_EQ(diz->messaggio()->text(), tq("vocab_parola_vuota"));
  EXPECT_EQ(diz->messaggio()->property("ruolo").toString(), QStringLiteral("errore"));
  diz->campo()->setText(QStringLiteral("Vocara"));
  diz->bottone_aggiungi()->click();
  EXPECT_EQ(diz->messaggio()->text(), QStringLiteral("“Vocara” is already in your dictionary."));
  EXPECT_EQ(diz->parole().size(), 3u);

  // Edited in place: blanks trimmed; a blank edit is refused and the word stays.
  auto* modello = qobject_cast<QStringListModel*>(diz->lista()->model());
  modello->setData(modello->index(1), QStringLiteral(" PipeWire "));
  salvato({"Vocara", "PipeWire", "Kubernetes"});
  modello->setData(modello->index(0), QStringLiteral("  "));
  EXPECT_EQ(modello->index(0).data().toString(), QStringLiteral("Vocara"));
  EXPECT_EQ(diz->messaggio()->text(), tq("vocab_parola_vuota"));

  diz->lista()->selectionModel()->select(modello->index(2), QItemSelectionModel::Select);
  diz->bottone_rimuovi()->click();
  salvato({"Vocara", "PipeWire"});
}

TEST(PaginaDizionario, AMergeWithTheAccountShowsTheWordsItBrought) {
  AmbienteFinestra amb(config::Json::object({{"vocabolario", {"alfa"}}}));
  auto* diz = pagina<PaginaDizionario>(amb, "nav_dizionario");
  amb.config->imposta("vocabolario", std::vector<std::string>{"beta", "gamma", "alfa"});
  amb.finestra->metti_azione(Azione::parola("dizionario_unito"));
  amb.tick();
  EXPECT_EQ(diz->parole(), (std::vector<std::string>{"beta", "gamma", "alfa"}));
  EXPECT_EQ(diz->messaggio()->text(), QStringLiteral("Words from your account: 2 — beta, gamma"));
  EXPECT_EQ(diz->lista()->selectionModel()->selectedRows().size(), 2);
}

TEST(Tastiera, TheRailIsReachedByTabAndEnterShowsThePage) {
  AmbienteFinestra amb;
  amb.finestra->root()->show();
  amb.finestra->root()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(amb.finestra->root()));
  VoceRail* impostazioni = amb.finestra->rail()->voce("nav_impostazioni");
  EXPECT_EQ(impostazioni->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
  EXPECT_EQ(impostazioni->accessibleName(), QStringLiteral("Settings"));
  EXPECT_EQ(amb.finestra->rail()->voce("nav_home")->accessibleDescription(),
            QStringLiteral("Current page"));
  impostazioni->setFocus();
  QTest::keyClick(impostazioni, Qt::Key_Return);
  EXPECT_EQ(amb.finestra->pagina_attiva(), "nav_impostazioni");
  EXPECT_TRUE(impostazioni->isChecked());
  EXPECT_FALSE(amb.finestra->rail()->voce("nav_home")->isChecked());
  EXPECT_EQ(amb.finestra->rail()->bottone_tema()->accessibleName(), QStringLiteral("Dark theme"));
}

}  // namespace
}  // namespace vocara::gui
