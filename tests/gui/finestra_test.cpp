#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QSystemTrayIcon>

#include "ambiente_gui.h"
#include "comune/cartella_temporanea.h"
#include "core/versione.h"
#include "gui/pagine/pagina.h"
#include "gui/rail.h"
#include "gui/testi.h"
#include "gui/toast.h"
#include "gui/tray.h"

namespace vocara::gui {
namespace {

using test::AmbienteFinestra;

QColor colore_in(QWidget* w, QPoint punto) {
  return w->grab().toImage().pixelColor(punto);
}

QPointer<QWidget> pagina_visibile(Finestra& f) {
  for (const VocePagina& p : PAGINE) {
    if (f.pagina(p.chiave) && f.pagina(p.chiave)->isVisible()) return f.pagina(p.chiave);
  }
  return nullptr;
}

// The entries a user sees.
std::vector<QString> testi(QMenu* menu) {
  std::vector<QString> r;
  for (QAction* a : menu->actions())
    if (a->isVisible()) r.push_back(a->isSeparator() ? QStringLiteral("---") : a->text());
  return r;
}

QAction* voce(QMenu* menu, const QString& testo) {
  for (QAction* a : menu->actions()) {
    if (a->text() == testo) return a;
  }
  return nullptr;
}

TEST(Finestra, TheRailListsTheSixPagesAndHomeIsShownFirst) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  EXPECT_EQ(f.pagina_attiva(), "nav_home");
  EXPECT_EQ(pagina_visibile(f), f.pagina("nav_home"));
  const std::vector<std::pair<const char*, const char*>> attese = {
      {"nav_home", "Home"},
      {"nav_diario", "History"},
      {"nav_dizionario", "Dictionary"},
      {"nav_assistenza", "Support"},
      {"nav_account", "My account"},
      {"nav_impostazioni", "Settings"}};
  for (const auto& [chiave, nome] : attese) {
    VoceRail* v = f.rail()->voce(chiave);
    ASSERT_NE(v, nullptr) << chiave;
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("nome"))->text(), QString::fromUtf8(nome));
  }
  EXPECT_EQ(f.rail()->findChild<QLabel*>(QStringLiteral("versione"))->text(),
            QStringLiteral("Vocara v") + QString::fromLatin1(VERSIONE));
  EXPECT_EQ(f.rail()->menu_lingua()->currentText(), QStringLiteral("English"));
  EXPECT_EQ(f.rail()->bottone_tema()->text(), QStringLiteral("  ☾   Dark theme"));
}

TEST(Finestra, ARailClickShowsThePageAndMarksOnlyItsRow) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  QTest::mouseClick(f.rail()->voce("nav_dizionario"), Qt::LeftButton);
  EXPECT_EQ(f.pagina_attiva(), "nav_dizionario");
  EXPECT_EQ(pagina_visibile(f), f.pagina("nav_dizionario"));
  for (const VocePagina& p : PAGINE) {
    EXPECT_EQ(f.rail()->voce(p.chiave)->attiva(), p.chiave == "nav_dizionario") << p.chiave;
  }
  // The active row is drawn on the soft accent, the others on the rail itself.
  const auto nella_rail = [&](const char* chiave) {
    return colore_in(f.rail(), f.rail()->voce(chiave)->mapTo(f.rail(), QPoint(4, 20)));
  };
  EXPECT_EQ(nella_rail("nav_dizionario"), tinta(ACCENTO_TENUE));
  EXPECT_EQ(nella_rail("nav_home"), tinta(SFONDO_RAIL));
}

TEST(Finestra, SwitchingTheThemeRecoloursTheOpenWindowWithoutRebuildingIt) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  Rail* rail = f.rail();
  QPointer<Pagina> home = f.pagina("nav_home");
  const QPoint vuoto_rail(rail->width() / 2, rail->height() * 2 / 3);
  EXPECT_EQ(colore_in(rail, vuoto_rail), QColor(SFONDO_RAIL.chiaro));
  EXPECT_EQ(colore_in(home, {home->width() - 5, home->height() - 5}),
            QColor(SFONDO_FINESTRA.chiaro));

  QTest::mouseClick(rail->bottone_tema(), Qt::LeftButton);

  EXPECT_EQ(f.rail(), rail) << "the rail is the same widget";
  ASSERT_FALSE(home.isNull()) << "the page was not rebuilt";
  EXPECT_EQ(colore_in(rail, vuoto_rail), QColor(SFONDO_RAIL.scuro));
  EXPECT_EQ(colore_in(home, {home->width() - 5, home->height() - 5}),
            QColor(SFONDO_FINESTRA.scuro));
  EXPECT_EQ(rail->bottone_tema()->text(), QStringLiteral("  ☀   Light theme"));
  EXPECT_EQ(amb.config->testo("tema"), "scuro");
  EXPECT_NE(test::leggi_file(amb.cartella / "config.json").find("\"tema\": \"scuro\""),
            std::string::npos);
}

TEST(Finestra, ChangingTheLanguageKeepsThePageAndBuildsANewTrayMenu) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  f.root()->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.root()));
  f.mostra_pagina("nav_assistenza");
  f.rail()->menu_lingua()->setFocus(Qt::TabFocusReason);
  QPointer<QMenu> menu_vecchio = f.tray()->menu();
  QPointer<Rail> rail_vecchio = f.rail();
  ASSERT_EQ(menu_vecchio->actions().front()->text(), QStringLiteral("Open Vocara"));

  const int indice = f.rail()->menu_lingua()->findText(QStringLiteral("Italiano"));
  f.rail()->menu_lingua()->setCurrentIndex(indice);
  emit f.rail()->menu_lingua()->activated(indice);
  amb.tick();

  EXPECT_EQ(traduzioni::lingua_corrente(), "it");
  EXPECT_EQ(amb.config->testo("lingua_ui"), "it");
  EXPECT_TRUE(rail_vecchio.isNull()) << "the content was rebuilt";
  EXPECT_TRUE(menu_vecchio.isNull()) << "the old tray menu is gone";
  EXPECT_EQ(f.pagina_attiva(), "nav_assistenza");
  EXPECT_EQ(pagina_visibile(f), f.pagina("nav_assistenza"));
  EXPECT_TRUE(f.rail()->voce("nav_assistenza")->attiva());
  EXPECT_EQ(f.rail()->voce("nav_assistenza")->accessibleDescription(),
            QString::fromStdString(traduzioni::t("pagina_corrente")))
      << "a screen reader hears which page is on screen";
  EXPECT_EQ(QApplication::focusWidget(), f.rail()->menu_lingua())
      << "the keyboard is where the user was, not nowhere";
  EXPECT_EQ(f.tray()->menu()->actions().front()->text(),
            QString::fromStdString(traduzioni::t("tray_apri")));
  EXPECT_NE(traduzioni::t("tray_apri"), "Open Vocara");
  EXPECT_EQ(f.rail()->menu_lingua()->currentText(), QStringLiteral("Italiano"));
  amb.tick();
  EXPECT_TRUE(amb.nel_log(traduzioni::t("lingua_ui") + ": Italiano"));
}

TEST(Finestra, VocaraPaginaShowsANamedPageAndIgnoresAnUnknownOne) {
  {
    test::VariabileAmbiente v("VOCARA_PAGINA", "nav_impostazioni");
    AmbienteFinestra amb;
    EXPECT_EQ(amb.finestra->pagina_attiva(), "nav_impostazioni");
  }
  for (const char* sbagliata : {"impostazioni", "nav_sconosciuta", ""}) {
    test::VariabileAmbiente v("VOCARA_PAGINA", sbagliata);
    AmbienteFinestra amb;
    EXPECT_EQ(amb.finestra->pagina_attiva(), "nav_home") << sbagliata;
  }
}

TEST(Finestra, StartedForTheTrayTheMainWindowStaysHidden) {
  AmbienteFinestra amb(config::Json::object(), /*nel_tray=*/true);
  EXPECT_FALSE(amb.finestra->root()->isVisible());
  amb.finestra->metti_azione(Azione::parola("apri"));
  amb.tick();
  EXPECT_TRUE(amb.finestra->root()->isVisible());
}

TEST(Finestra, WithoutATrayHostTheWindowMinimisesAndItsCloseControlQuits) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray host";
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  f.riduci_nel_tray();
  EXPECT_TRUE(f.root()->isVisible()) << "without a tray icon hiding would lose the window";
  EXPECT_TRUE(f.root()->isMinimized());
  // A change of language builds the tray icon again.
  QComboBox* lingue = f.rail()->menu_lingua();
  const int indice = lingue->findText(QStringLiteral("Italiano"));
  lingue->setCurrentIndex(indice);
  emit lingue->activated(indice);
  amb.tick();
  int righe = 0;
  for (const std::string& r : f.registro().righe()) righe += r.starts_with("[TRAY]");
  EXPECT_EQ(righe, 1);

  // A setting changed in memory only reaches the file on the way out.
  amb.config->imposta("stile", "formale");
  QPointer<QWidget> root = f.root();
  root->close();
  amb.tick();
  EXPECT_TRUE(root.isNull()) << "the close control quits when there is no tray to quit from";
  EXPECT_TRUE(f.poll().fermo());
  const auto salvato = config::Json::parse(test::leggi_file(amb.cartella / "config.json"));
  EXPECT_EQ(salvato["stile"], "formale");
}

TEST(Finestra, TheTrayMenuHasItsEntriesInOrder) {
  AmbienteFinestra amb;
  QMenu* menu = amb.finestra->tray()->menu();
  const std::vector<QString> attese = {"Open Vocara", "Start dictation", "---",
                                       "Processing",  "Style",           "Write in",
                                       "---",         "Quick bar",       "Quit"};
  EXPECT_EQ(testi(menu), attese);
  EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Open Vocara"));
  QMenu* modalita = voce(menu, "Processing")->menu();
  const std::vector<QString> modi = {"Verbatim transcript", "Corrected text", "Fluent rewrite",
                                     "Summary", "AI coding prompt"};
  EXPECT_EQ(testi(modalita), modi);
  QMenu* stili = voce(menu, "Style")->menu();
  const std::vector<QString> stile = {"Neutral", "Formal", "Informal", "Concise"};
  EXPECT_EQ(testi(stili), stile);
  QMenu* uscita = voce(menu, "Write in")->menu();
  ASSERT_EQ(uscita->actions().size(), 39);
  EXPECT_EQ(uscita->actions()[0]->text(), QStringLiteral("Original (don't translate)"));
  EXPECT_EQ(uscita->actions()[1]->text(), QStringLiteral("English"));
  EXPECT_EQ(uscita->actions()[7]->text(), QStringLiteral("हिन्दी (Hindi)"));
  EXPECT_EQ(uscita->actions()[8]->text(), QStringLiteral("Hinglish"));
  EXPECT_TRUE(voce(menu, "Quick bar")->isChecked());
}

TEST(Finestra, TheStyleEntryFollowsTheModeAndTheMarksFollowTheConfiguration) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  QMenu* menu = f.tray()->menu();
  QAction* stile = voce(menu, "Style");
  emit menu->aboutToShow();
  EXPECT_FALSE(stile->isEnabled()) << "Corrected text takes no style";

  QMenu* modalita = voce(menu, "Processing")->menu();
  voce(modalita, "Fluent rewrite")->trigger();
  amb.tick();
  EXPECT_EQ(amb.config->testo("modalita"), "riscrivi");
  EXPECT_NE(test::leggi_file(amb.cartella / "config.json").find("\"modalita\": \"riscrivi\""),
            std::string::npos);

  emit menu->aboutToShow();
  EXPECT_TRUE(stile->isEnabled());
  emit modalita->aboutToShow();
  EXPECT_TRUE(voce(modalita, "Fluent rewrite")->isChecked());
  EXPECT_FALSE(voce(modalita, "Corrected text")->isChecked());

  // A change made elsewhere moves the mark the next time the menu opens.
  amb.config->imposta("modalita", "riassumi");
  emit modalita->aboutToShow();
  EXPECT_TRUE(voce(modalita, "Summary")->isChecked());
}

TEST(Finestra, TheDictationEntryFollowsTheRecorderAndReachesTheController) {
  const config::Json con_chiave = {
      {"stt", {{"groq", {{"api_key", "gsk-prova"}, {"modello", "m"}}}}}};
  AmbienteFinestra amb(con_chiave);
  Finestra& f = *amb.finestra;
  QMenu* menu = f.tray()->menu();
  QAction* detta = menu->actions()[1];
  emit menu->aboutToShow();
  EXPECT_EQ(detta->text(), QStringLiteral("Start dictation"));

  detta->trigger();
  amb.tick();
  EXPECT_TRUE(amb.registratore->is_attivo()) << "the entry starts a recording";
  emit menu->aboutToShow();
  EXPECT_EQ(detta->text(), QStringLiteral("Stop dictation"));

  detta->trigger();
  amb.tick();
  EXPECT_FALSE(amb.registratore->is_attivo()) << "and stops it";
  amb.tick();
  EXPECT_TRUE(amb.nel_log("[REC] Nessun audio registrato."));
  emit menu->aboutToShow();
  EXPECT_EQ(detta->text(), QStringLiteral("Start dictation"));
}

TEST(Finestra, WithoutAKeyTheDictationEntrySaysWhatIsMissing) {
  AmbienteFinestra amb;
  QAction* detta = amb.finestra->tray()->menu()->actions()[1];
  detta->trigger();
  amb.tick();
  EXPECT_FALSE(amb.registratore->is_attivo());
  amb.tick();
  bool detto = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<Toast*>(w); t && t->testo() == tq("toast_serve_chiave"))
      detto = true;
  }
  EXPECT_TRUE(detto) << "a toast asks for an API key";
}

TEST(Finestra, AShortcutTheDesktopDidNotBindIsToldOnceAndNotAtTheNextStart) {
  auto quanti = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<Toast*>(w); t && t->testo() == tq("toast_scorciatoia_non_legata"))
        ++n;
    }
    return n;
  };
  config::Json salvato;
  {
    AmbienteFinestra amb(config::Json::object(), /*nel_tray=*/true);
    // The portal fails again after reopening its session: still one notice.
    for (int i = 0; i < 2; ++i) {
      amb.finestra->metti_azione(Azione::parola("scorciatoia_non_legata"));
      amb.tick();
    }
    EXPECT_EQ(quanti(), 1);
    salvato = config::Json::parse(test::leggi_file(amb.cartella / "config.json"));
  }
  ASSERT_EQ(salvato.value("avviso_scorciatoia_visto", false), true);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<Toast*>(w)) delete w;
  }
  // The next start reads what the first one saved.
  AmbienteFinestra di_nuovo({{"avviso_scorciatoia_visto", salvato["avviso_scorciatoia_visto"]}},
                            /*nel_tray=*/true);
  di_nuovo.finestra->metti_azione(Azione::parola("scorciatoia_non_legata"));
  di_nuovo.tick();
  EXPECT_EQ(quanti(), 0);
}

TEST(Finestra, QuitDestroysTheMainWindowAndStopsThePoll) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  QPointer<QWidget> root = f.root();
  voce(f.tray()->menu(), "Quit")->trigger();
  f.metti_azione(Azione::parola("apri"));
  amb.tick();
  EXPECT_TRUE(root.isNull());
  EXPECT_TRUE(f.poll().fermo());
  EXPECT_EQ(f.tray(), nullptr);
}

TEST(Finestra, LogLinesFromAnyThreadReachTheSessionLogAndItKeepsTheLast500) {
  AmbienteFinestra amb;
  Finestra& f = *amb.finestra;
  std::thread filo([&] {
    for (int i = 0; i < 520; ++i) f.log("[TEST] riga " + std::to_string(i));
  });
  filo.join();
  amb.tick();
  const auto& righe = f.registro().righe();
  ASSERT_EQ(righe.size(), RegistroSessione::MAX_RIGHE_LOG);
  EXPECT_EQ(righe.back(), "[TEST] riga 519");
}

TEST(IconaTray, TheDrawnIconIsAnAccentDiscWithAWhiteTriangle) {
  const QImage img = IconaTray::icona_disegnata();
  ASSERT_EQ(img.size(), QSize(64, 64));
  EXPECT_EQ(img.pixelColor(1, 1).alpha(), 0);
  EXPECT_EQ(img.pixelColor(10, 32), QColor(ACCENTO.chiaro));
  EXPECT_EQ(img.pixelColor(30, 32), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(52, 32), QColor(ACCENTO.chiaro)) << "right of the triangle's tip";
}

}  // namespace
}  // namespace vocara::gui
