// The service notice against a fake service on 127.0.0.1: asked at start, shown once, marked read
// when closed and so not shown at the next start; a blocking notice that nothing dismisses.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "account/avviso.h"
#include "ambiente_gui.h"
#include "core/file_atomico.h"
#include "fakes/server_finto.h"
#include "gui/dialogo_avviso.h"

namespace vocara::gui {
namespace {

using test::AmbienteFinestra;
using test::RispostaFinta;
using Json = config::Json;

class Avviso : public ::testing::Test {
 protected:
  test::ServerFinto servizio;
  test::VariabileAmbiente api{"VOCARA_URL_API", servizio.url().c_str()};

  // The notice module of the program, asked as the start-up wires it.
  static void chiede_al_servizio(ServiziFinestra& s, config::Configurazione& c) {
    s.chiedi_avviso = [&c](const std::string& lingua) { return avviso::chiedi(c, lingua, "1.19"); };
  }
  void risponde(const Json& avviso) {
    servizio.prepara("GET", "/v1/config", RispostaFinta::json(200, {{"avviso", avviso}}));
  }
};

TEST_F(Avviso, ANoticeIsShownOnceAndNotAgainAtTheNextStart) {
  risponde({{"id", 7},
            {"titolo", "Maintenance tonight"},
            {"testo", "Dictation may not answer."},
            {"link", "https://vocara.app/stato"}});
  Json salvata;
  {
    AmbienteFinestra amb(Json::object(), false, nullptr, chiede_al_servizio);
    ASSERT_TRUE(amb.attendi([&] { return amb.finestra->dialogo_avviso() != nullptr; }));
    const auto richieste = servizio.richieste();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].query_grezza, "lingua=en&piattaforma=windows&versione=1.19");
    QPointer<DialogoAvviso> d = amb.finestra->dialogo_avviso();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Maintenance tonight"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("testo_avviso"))->text(),
              QStringLiteral("Dictation may not answer."));
    ASSERT_NE(d->bottone_link(), nullptr);
    EXPECT_EQ(d->bottone_link()->text(), QStringLiteral("Open"));
    ASSERT_NE(d->bottone_chiudi(), nullptr);
    EXPECT_EQ(d->bottone_chiudi()->text(), QStringLiteral("Got it"));
    d->bottone_chiudi()->click();
    amb.tick();
    EXPECT_FALSE(d);
    EXPECT_EQ(amb.config->valore("avviso_visto"), 7);
    salvata = Json::parse(file::leggi_testo(amb.config->percorso()).value_or("{}"));
    EXPECT_EQ(salvata["avviso_visto"], 7);
    EXPECT_TRUE(amb.browser_aperti().empty());
  }
  // The next start asks again and shows nothing.
  AmbienteFinestra amb(Json{{"avviso_visto", salvata["avviso_visto"]}}, false, nullptr,
                       chiede_al_servizio);
  ASSERT_TRUE(amb.attendi([&] { return servizio.numero_richieste() == 2; }));
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(10);
    amb.tick();
  }
  EXPECT_EQ(amb.finestra->dialogo_avviso(), nullptr);
}

TEST_F(Avviso, TheLinkOfADismissableNoticeOpensItAndClosesTheNoticeAsRead) {
  risponde({{"id", 3}, {"titolo", "New"}, {"link", "https://x.y/z"}, {"etichetta_link", "See"}});
  AmbienteFinestra amb(Json::object(), false, nullptr, chiede_al_servizio);
  ASSERT_TRUE(amb.attendi([&] { return amb.finestra->dialogo_avviso() != nullptr; }));
  QPointer<DialogoAvviso> d = amb.finestra->dialogo_avviso();
  EXPECT_EQ(d->bottone_link()->text(), QStringLiteral("See"));
  d->bottone_link()->click();
  amb.tick();
  EXPECT_FALSE(d);
  EXPECT_EQ(amb.browser_aperti(), std::vector<std::string>{"https://x.y/z"});
  EXPECT_EQ(amb.config->valore("avviso_visto"), 3);
}

TEST_F(Avviso, ABlockingNoticeCannotBeDismissedAndComesBackUnread) {
  const Json bloccante = {{"id", 9},
                          {"titolo", "Update required"},
                          {"testo", "This version no longer works."},
                          {"link", "https://vocara.app/download"},
                          {"bloccante", true}};
  risponde(bloccante);
  AmbienteFinestra amb(Json::object(), false, nullptr, chiede_al_servizio);
  ASSERT_TRUE(amb.attendi([&] { return amb.finestra->dialogo_avviso() != nullptr; }));
  QPointer<DialogoAvviso> d = amb.finestra->dialogo_avviso();
  EXPECT_TRUE(d->bloccante());
  EXPECT_EQ(d->bottone_chiudi(), nullptr) << "no Got it";
  EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  d->close();
  QTest::keyClick(d, Qt::Key_Escape);
  amb.tick();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isVisible());
  d->bottone_link()->click();
  amb.tick();
  ASSERT_TRUE(d) << "opening the link does not close it";
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(amb.browser_aperti(), std::vector<std::string>{"https://vocara.app/download"});
  EXPECT_TRUE(amb.config->valore("avviso_visto").is_null()) << "never marked read";
  // The ask six hours later brings it again: the one on screen stays, no second dialog.
  amb.finestra->poll().azione(Azione::di("avviso", bloccante));
  amb.tick();
  EXPECT_EQ(amb.finestra->dialogo_avviso(), d.data());
  EXPECT_EQ(amb.finestra->root()->findChildren<DialogoAvviso*>().size(), 1);
}

TEST_F(Avviso, WithoutANoticeOrWithoutNetworkNothingIsShown) {
  const std::pair<const char*, RispostaFinta> casi[] = {
      {"no notice", RispostaFinta::json(200, {{"modalita", Json::array()}})},
      {"server error", RispostaFinta::testo(500, "boom")},
      {"not JSON", RispostaFinta::testo(200, "<html>")},
  };
  for (const auto& [nome, risposta] : casi) {
    SCOPED_TRACE(nome);
    test::ServerFinto proprio;
    test::VariabileAmbiente indirizzo("VOCARA_URL_API", proprio.url().c_str());
    proprio.prepara("GET", "/v1/config", risposta);
    AmbienteFinestra amb(Json::object(), false, nullptr, chiede_al_servizio);
    ASSERT_TRUE(amb.attendi([&] { return proprio.numero_richieste() == 1; }));
    const std::size_t righe = amb.finestra->registro().righe().size();
    for (int i = 0; i < 20; ++i) {
      QTest::qWait(10);
      amb.tick();
    }
    EXPECT_EQ(amb.finestra->dialogo_avviso(), nullptr);
    EXPECT_EQ(amb.finestra->registro().righe().size(), righe) << "silently";
  }
}

}  // namespace
}  // namespace vocara::gui
