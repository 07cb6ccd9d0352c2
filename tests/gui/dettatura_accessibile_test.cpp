// A dictation a blind or keyboard-only user can follow. What a screen reader hears while the focus
// stays in the program the user writes in: each step as an object of the notification role that
// starts showing, the events a screen reader speaks without moving the focus (Qt's own, caught
// where the AT-SPI bridge gets them). And a dictation kept aside, sent again from the tray menu and
// thrown away from the Home page by keyboard. The dictations are the real controller's, against a
// scripted provider on 127.0.0.1.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <set>

#include "ambiente_gui.h"
#include "audio_rec/wav.h"
#include "fakes/server_finto.h"
#include "gui/annunci.h"
#include "gui/pagine/pagina_home.h"
#include "gui/toast.h"
#include "gui/tray.h"

namespace vocara::gui {
namespace {

using test::AmbienteFinestra;
using test::RispostaFinta;

QString insieme(const std::vector<QString>& v) {
  QStringList l(v.begin(), v.end());
  return l.join(QStringLiteral(" | "));
}

// What a screen reader is told, in order: the window's sentences and the toasts that show (each
// checked to be a notification named by its text). Qt sends the AT-SPI events only with a screen
// reader on the bus, which the unit tests do not have: scripts/e2e/lettore_schermo.sh has one.
class Ascolto {
 public:
  explicit Ascolto(AmbienteFinestra* amb = nullptr) {
    // Toasts of earlier tests that are still on screen were said before.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<Toast*>(w)) visti_.insert(w);
    }
    if (amb) {
      QObject::connect(&amb->finestra->annunciatore(), &Annunciatore::detto, &contesto_,
                       [this](const QString& t) { uditi.push_back(t); });
    }
  }
  // The toasts on screen that were not there at the last call, as a screen reader names them.
  void toast_nuovi() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* t = qobject_cast<Toast*>(w);
      if (!t || !t->isVisible() || visti_.count(t)) continue;
      visti_.insert(t);
      QAccessibleInterface* i = QAccessible::queryAccessibleInterface(t);
      if (i && i->role() == QAccessible::Notification) uditi.push_back(i->text(QAccessible::Name));
    }
  }
  std::vector<QString> uditi;

 private:
  QObject contesto_;
  std::set<QWidget*> visti_;
};

const config::Json GROQ = {
    {"stt", {{"groq", {{"api_key", "gsk-prova"}, {"modello", "whisper-large-v3-turbo"}}}}},
    {"llm", {{"groq", {{"api_key", "gsk-prova"}, {"modello", "llama-3.3-70b-versatile"}}}}},
    {"stt_attivo", "groq"},
    {"llm_attivo", "groq"}};

// A one-second take of a steady tone, as the recorder would write it.
void prepara_presa(AmbienteFinestra& amb) {
  std::vector<std::int16_t> campioni(16000);
  for (std::size_t i = 0; i < campioni.size(); ++i)
    campioni[i] = static_cast<std::int16_t>((i % 40) * 500);
  audio::scrivi_wav(amb.cartella / "presa.wav", campioni, 16000);
  amb.registratore->prossimo = amb.cartella / "presa.wav";
}

RispostaFinta trascrizione(const char* testo) {
  return RispostaFinta::json(200, {{"text", testo}, {"segments", {{{"no_speech_prob", 0.01}}}}});
}

RispostaFinta risposta_ai(const char* testo) {
  return RispostaFinta::json(200, {{"choices", {{{"message", {{"content", testo}}}}}}});
}

TEST(Annunci, EachStepOfADictationIsSaidAndAKeptOneBySaysWhy) {
  test::ServerFinto groq;
  test::VariabileAmbiente url("VOCARA_URL_GROQ", groq.url().c_str());
  // It takes a moment, as a real provider's does: the working step is on show for a few ticks.
  groq.prepara("POST", "/openai/v1/audio/transcriptions",
               trascrizione("ciao a tutti").con_ritardo(std::chrono::milliseconds(300)));
  // The second take finds the connection dropped.
  groq.prepara("POST", "/openai/v1/audio/transcriptions",
               RispostaFinta::chiudi().con_ritardo(std::chrono::milliseconds(300)));
  groq.prepara("POST", "/openai/v1/chat/completions", risposta_ai("Ciao a tutti."));
  AmbienteFinestra amb(GROQ);
  prepara_presa(amb);
  Ascolto ascolto(&amb);

  amb.app->inizio_pressione();
  amb.tick();
  EXPECT_EQ(ascolto.uditi, std::vector<QString>{QStringLiteral("Recording")});
  amb.tick();
  EXPECT_EQ(ascolto.uditi.size(), 1u) << "a step is said once, as it begins";
  amb.app->fine_pressione();
  EXPECT_EQ(amb.app->stato_indicatore(), dettatura::Stato::lavoro);
  amb.tick();
  ASSERT_TRUE(amb.attendi([&] { return amb.app->testi_incollati() > 0; }));
  ASSERT_TRUE(amb.attendi([&] { return ascolto.uditi.size() >= 3; }, 2000))
      << insieme(ascolto.uditi).toStdString();
  EXPECT_EQ(ascolto.uditi[1], QStringLiteral("Transcribing"));
  EXPECT_EQ(ascolto.uditi[2], QStringLiteral("Text pasted"));
  EXPECT_EQ(amb.annunciatore_testo(), QStringLiteral("Text pasted"))
      << "the name a screen reader reads when it asks again";

  // Connection dropped: the take is kept, and its toast is the notification that says so.
  ascolto.uditi.clear();
  prepara_presa(amb);  // the first take went once its text was in place
  amb.app->inizio_pressione();
  amb.tick();
  amb.app->fine_pressione();
  amb.tick();
  ASSERT_TRUE(
      amb.attendi([&] { return amb.app->stato_indicatore() == dettatura::Stato::riprova; }));
  ASSERT_TRUE(amb.attendi(
      [&] {
        ascolto.toast_nuovi();
        return ascolto.uditi.size() >= 3;
      },
      2000))
      << insieme(ascolto.uditi).toStdString();
  EXPECT_EQ(ascolto.uditi[0], QStringLiteral("Recording"));
  EXPECT_EQ(ascolto.uditi[1], QStringLiteral("Transcribing"));
  const QString tenuto = QString::fromStdString(traduzioni::t("toast_dettato_in_attesa"));
  EXPECT_NE(std::find(ascolto.uditi.begin(), ascolto.uditi.end(), tenuto), ascolto.uditi.end())
      << "heard: " << ascolto.uditi.back().toStdString();
}

// A failure's toast is said without its warning sign; the toast window is a notification.
TEST(Annunci, AToastIsANotificationNamedByItsTextWithoutTheWarningSign) {
  Ascolto ascolto;
  Flottanti flottanti;
  Toast* t = mostra_toast(QString::fromStdString(traduzioni::t("err_rete")), flottanti);
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(t);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->role(), QAccessible::Notification);
  const QString detto = QStringLiteral("No internet connection — check your network and try again");
  EXPECT_EQ(i->text(QAccessible::Name), detto);
  ascolto.toast_nuovi();
  EXPECT_EQ(ascolto.uditi, std::vector<QString>{detto});
  delete t;
}

// The bar's label takes the retry and the discard as clicks only; the tray menu and the Home page
// offer both while a dictation is kept aside, and only then.
TEST(Riprova, AKeptDictationIsSentAgainFromTheTrayAndThrownAwayFromHomeByKeyboard) {
  test::ServerFinto groq;
  test::VariabileAmbiente url("VOCARA_URL_GROQ", groq.url().c_str());
  groq.prepara("POST", "/openai/v1/audio/transcriptions", RispostaFinta::chiudi());
  groq.prepara("POST", "/openai/v1/audio/transcriptions", trascrizione("di nuovo"));
  groq.prepara("POST", "/openai/v1/audio/transcriptions", RispostaFinta::chiudi());
  groq.prepara("POST", "/openai/v1/chat/completions", risposta_ai("Di nuovo."));
  AmbienteFinestra amb(GROQ);
  prepara_presa(amb);
  QMenu* menu = amb.finestra->tray()->menu();
  const auto voce = [&](const char* chiave) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text() == QString::fromStdString(traduzioni::t(chiave))) return a;
    return nullptr;
  };
  QAction* invia = voce("ripr_invia_voce");
  QAction* scarta = voce("ripr_scarta_voce");
  ASSERT_TRUE(invia && scarta);
  // Asked again each time: the pages are rebuilt when the window first shows at its scale.
  const auto home = [&] { return qobject_cast<PaginaHome*>(amb.finestra->pagina("nav_home")); };
  ASSERT_NE(home(), nullptr);
  const auto in_attesa = [&] { return amb.app->stato_indicatore() == dettatura::Stato::riprova; };

  emit menu->aboutToShow();
  EXPECT_FALSE(invia->isVisible());
  EXPECT_FALSE(scarta->isVisible());
  amb.tick();
  EXPECT_FALSE(home()->carta_riprova()->isVisibleTo(home()));

  amb.app->inizio_pressione();
  amb.app->fine_pressione();
  ASSERT_TRUE(amb.attendi(in_attesa));
  emit menu->aboutToShow();
  EXPECT_TRUE(invia->isVisible());
  EXPECT_TRUE(scarta->isVisible());
  EXPECT_TRUE(home()->carta_riprova()->isVisibleTo(home()));

  // Back online (the network answered something else meanwhile): the retry is not refused. The
  // failure's own line is the job's last step, after it reported the network down.
  ASSERT_TRUE(amb.attendi([&] { return amb.nel_log("[STT groq]"); }));
  amb.connettivita.segnala_successo();
  invia->trigger();
  ASSERT_TRUE(amb.attendi([&] { return amb.app->testi_incollati() == 1; })) << [&] {
    std::string r;
    for (const std::string& riga : amb.finestra->registro().righe()) r += riga + "\n";
    for (const std::string& t : AmbienteFinestra::toast_visibili()) r += "toast: " + t + "\n";
    return r;
  }();
  ASSERT_TRUE(amb.attendi([&] { return !in_attesa(); }));
  EXPECT_FALSE(home()->carta_riprova()->isVisibleTo(home()));
  std::size_t trascrizioni = 0;
  for (const auto& r : groq.richieste())
    trascrizioni += r.percorso == "/openai/v1/audio/transcriptions";
  EXPECT_EQ(trascrizioni, 2u) << "the kept take went up again";

  // Kept again; this time thrown away from Home: Tab from "send again" to "discard", Return.
  prepara_presa(amb);
  amb.app->inizio_pressione();
  amb.app->fine_pressione();
  ASSERT_TRUE(amb.attendi(in_attesa));
  amb.finestra->root()->show();
  amb.finestra->root()->activateWindow();
  amb.finestra->mostra_pagina("nav_home");
  ASSERT_TRUE(QTest::qWaitForWindowActive(amb.finestra->root()));
  amb.tick();
  home()->bottone_riprova()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), home()->bottone_scarta());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(amb.attendi([&] { return !in_attesa(); }));
  EXPECT_TRUE(amb.nel_log("[RIPROVA] Dettato in attesa scartato."));
  EXPECT_EQ(amb.app->testi_incollati(), 1u);
  EXPECT_FALSE(home()->carta_riprova()->isVisibleTo(home()));
}

}  // namespace
}  // namespace vocara::gui
