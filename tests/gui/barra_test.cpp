// The floating bar inside the real window and controller (fake microphone): its states, chips and
// menus, the tray's switch, notices and the pill, the satellite on a fake selection, and the bad
// input a user's machine can hand it.
#include <gtest/gtest.h>

#include "stampa_qt.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "ambiente_gui.h"
#include "gui/barra/presenza_barra.h"
#include "gui/testi.h"
#include "gui/toast.h"
#include "gui/tray.h"

namespace vocara::gui {
namespace {

using dettatura::Stato;
using test::AmbienteFinestra;

const config::Json CON_CHIAVE = {{"stt", {{"groq", {{"api_key", "gsk-prova"}, {"modello", "m"}}}}}};

config::Json con(config::Json modifiche) {
  config::Json r = CON_CHIAVE;
  for (auto& [k, v] : modifiche.items()) r[k] = v;
  return r;
}

// The environment with a clock the test moves.
struct Banco : AmbienteFinestra {
  double ora = 1000.0;
  explicit Banco(config::Json modifiche = CON_CHIAVE, config::Json storia = nullptr)
      : AmbienteFinestra(std::move(modifiche), false, std::move(storia)) {
    presenza().usa_orologio([this] { return ora; });
    tick();
  }
  PresenzaBarra& presenza() { return *finestra->presenza(); }
  BarraFlottante& barra() { return presenza().barra(); }
  FinestraBarra* fb() { return barra().finestra(); }
  bool mostra(Elemento e) { return fb()->pezzo(e)->isVisible(); }
  QString etichetta() { return fb()->etichetta()->text(); }
  void clicca(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  // The rows of the open menu at a level, as they read.
  std::vector<QString> righe(int livello) {
    std::vector<QString> r;
    MenuPopup* m = presenza().popup().menu(livello);
    if (!m) return r;
    for (std::size_t i = 0; i < 64; ++i) {
      if (QPushButton* b = m->riga(i)) r.push_back(b->text());
    }
    return r;
  }
  QPushButton* riga(int livello, const QString& testo) {
    MenuPopup* m = presenza().popup().menu(livello);
    for (std::size_t i = 0; m && i < 64; ++i) {
      if (QPushButton* b = m->riga(i); b && b->text().trimmed().endsWith(testo)) return b;
    }
    return nullptr;
  }
  bool toast_con(const QString& testo) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* t = qobject_cast<Toast*>(w); t && t->testo() == testo) return true;
    }
    return false;
  }
};

TEST(Barra, ADictationFromTheButtonShowsItsStatesAndTheCrossCancelsIt) {
  Banco b;
  ASSERT_TRUE(b.barra().a_video());
  EXPECT_TRUE(b.presenza().a_video());
  EXPECT_TRUE(b.mostra(Elemento::tasto));
  EXPECT_TRUE(b.mostra(Elemento::aletta));
  EXPECT_FALSE(b.mostra(Elemento::etichetta));
  EXPECT_EQ(b.fb()->tasto()->faccia(), Faccia::riposo);

  b.clicca(b.fb()->tasto());
  EXPECT_TRUE(b.registratore->is_attivo()) << "a click on the button starts a recording";
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::rec);
  EXPECT_EQ(b.etichetta(), QStringLiteral("●  Recording…"));
  EXPECT_TRUE(b.mostra(Elemento::annulla));
  EXPECT_FALSE(b.mostra(Elemento::aletta)) << "only the mini output chip while recording";
  EXPECT_EQ(b.fb()->tasto()->faccia(), Faccia::rec);

  b.clicca(b.fb()->annulla());
  EXPECT_FALSE(b.registratore->is_attivo());
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::nascosto);
  EXPECT_FALSE(b.mostra(Elemento::etichetta));
  EXPECT_EQ(b.fb()->tasto()->faccia(), Faccia::riposo);

  // A click on the label cancels a recording too; the second click on the button stops one.
  b.clicca(b.fb()->tasto());
  b.tick();
  QTest::mouseClick(b.fb()->etichetta(), Qt::LeftButton);
  EXPECT_FALSE(b.registratore->is_attivo());
  b.tick();
  EXPECT_TRUE(b.nel_log("[ANNULLA] Registrazione annullata"));
  b.clicca(b.fb()->tasto());
  b.clicca(b.fb()->tasto());
  EXPECT_FALSE(b.registratore->is_attivo());
}

TEST(Barra, RelayingOutThroughEveryStateLeavesTheButtonWhereItWas) {
  Banco b;
  const auto centro = [&]() -> std::optional<int> {
    const auto t = b.fb()->a_video(Elemento::tasto);
    if (!t) return std::nullopt;
    return t->sinistra + larghezza(*t) / 2;
  };
  const int partenza = *centro();
  const int fondo = b.fb()->cornice().basso;
  for (int volta = 0; volta < 50; ++volta) {
    b.barra().espandi();
    EXPECT_EQ(centro(), partenza);
    for (StatoBarra s : {StatoBarra::rec, StatoBarra::lavoro, StatoBarra::riprova,
                         StatoBarra::avviso, StatoBarra::nascosto}) {
      b.barra().mostra_stato(s, "Restored");
      if (s != StatoBarra::lavoro) {
        EXPECT_EQ(centro(), partenza) << volta;
      }
      EXPECT_EQ(b.fb()->cornice().basso, fondo) << "the bottom edge stays";
    }
    b.barra().comprimi();
  }
  EXPECT_EQ(centro(), partenza);
}

TEST(Barra, TheTabOpensTheCommandsAndTheyCloseTwoSecondsAfterThePointerLeft) {
  Banco b;
  b.clicca(b.fb()->aletta());
  ASSERT_TRUE(b.barra().espansa());
  for (Elemento e : {Elemento::col_dett, Elemento::col_uscita, Elemento::col_modalita,
                     Elemento::col_stile, Elemento::dizionario}) {
    EXPECT_TRUE(b.mostra(e));
  }
  const Rettangolo c = b.fb()->cornice();
  // Within 24 px the bar stays open however long.
  QCursor::setPos(c.destra + 20, c.alto);
  for (int i = 0; i < 40; ++i) {
    b.ora += 0.1;
    b.tick();
  }
  EXPECT_TRUE(b.barra().espansa());
  // 30 px away: it closes after two seconds, not before.
  QCursor::setPos(c.destra + 30, c.alto);
  b.tick();
  b.ora += 1.9;
  b.tick();
  EXPECT_TRUE(b.barra().espansa());
  b.ora += 0.2;
  b.tick();
  EXPECT_FALSE(b.barra().espansa());

  // An open menu keeps it open.
  b.clicca(b.fb()->aletta());
  b.clicca(b.fb()->chip(Scelta::dett));
  ASSERT_TRUE(b.presenza().popup().aperti());
  QCursor::setPos(b.presenza().popup().menu(0)->geometry().center());
  b.tick();
  b.ora += 5;
  b.tick();
  EXPECT_TRUE(b.barra().espansa());
  // The menu itself closes a second after the pointer left both.
  QCursor::setPos(c.destra + 300, c.alto - 300);
  b.tick();
  b.ora += 1.1;
  b.tick();
  EXPECT_FALSE(b.presenza().popup().aperti());
}

TEST(Barra, AChoiceFromAChipIsSavedAndShownByTheChipsAndTheTray) {
  Banco b;
  b.clicca(b.fb()->aletta());
  EXPECT_EQ(b.fb()->chip(Scelta::modalita)->text(), QStringLiteral("✓"));
  EXPECT_FALSE(b.fb()->chip(Scelta::stile)->isEnabled()) << "Corrected text takes no style";
  b.clicca(b.fb()->chip(Scelta::modalita));
  const std::vector<QString> attese = {"     Verbatim transcript", "●  Corrected text",
                                       "     Fluent rewrite", "     Summary",
                                       "     AI coding prompt"};
  EXPECT_EQ(b.righe(0), attese);
  // Above its column, 8 px higher than the caption's top.
  const QRect menu = b.presenza().popup().menu(0)->geometry();
  EXPECT_EQ(menu.bottom() + 1,
            b.fb()->colonna(Scelta::modalita)->mapToGlobal(QPoint(0, 0)).y() - dp(8));

  const int salvataggi = b.salvataggi;
  b.clicca(b.riga(0, "Fluent rewrite"));
  b.tick();
  EXPECT_EQ(b.config->testo("modalita"), "riscrivi");
  EXPECT_GT(b.salvataggi, salvataggi);
  EXPECT_NE(test::leggi_file(b.cartella / "config.json").find("\"modalita\": \"riscrivi\""),
            std::string::npos);
  EXPECT_EQ(b.fb()->chip(Scelta::modalita)->text(), QStringLiteral("✍"));
  EXPECT_TRUE(b.fb()->chip(Scelta::stile)->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !b.presenza().popup().aperti(); }, 5000))
      << "a choice closes the menus";
  EXPECT_TRUE(b.nel_log("Processing: Fluent rewrite"));

  // The tray marks it when its menu opens; a choice made in the tray reaches the chips.
  QMenu* tray = b.finestra->tray()->menu();
  QMenu* modi = nullptr;
  for (QAction* a : tray->actions()) {
    if (a->text() == QStringLiteral("Processing")) modi = a->menu();
  }
  ASSERT_NE(modi, nullptr);
  emit modi->aboutToShow();
  for (QAction* a : modi->actions()) {
    EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("Fluent rewrite"))
        << a->text().toStdString();
  }
  for (QAction* a : modi->actions()) {
    if (a->text() == QStringLiteral("Summary")) a->trigger();
  }
  b.tick();
  EXPECT_EQ(b.fb()->chip(Scelta::modalita)->text(), QStringLiteral("∑"));

  // The output language: the chip, and the mini chip of the closed bar.
  b.clicca(b.fb()->chip(Scelta::uscita));
  b.clicca(b.riga(0, "English"));
  b.tick();
  EXPECT_EQ(b.config->testo("lingua_uscita"), "inglese");
  EXPECT_EQ(b.fb()->chip(Scelta::uscita)->text(), QStringLiteral("EN"));
  EXPECT_EQ(b.fb()->chip_uscita()->text(), QStringLiteral("EN"));
}

// The bar never takes the focus, but a screen reader's review reaches it: every button says in
// words what it is, answers its press action, and a pop-up choice is a checked row, not a mark.
TEST(Barra, AScreenReaderHearsTheBarsButtonsInWordsAndTheMenusChoicesAsCheckedRows) {
  Banco b;
  const auto accessibile = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };
  const auto nome = [&](QObject* o) { return accessibile(o)->text(QAccessible::Name); };

  QAccessibleInterface* tasto = accessibile(b.fb()->tasto());
  EXPECT_EQ(tasto->role(), QAccessible::Button);
  EXPECT_EQ(tasto->text(QAccessible::Name), QStringLiteral("Start dictation"));
  ASSERT_NE(tasto->actionInterface(), nullptr);
  EXPECT_TRUE(
      tasto->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  b.clicca(b.fb()->tasto());
  ASSERT_TRUE(b.registratore->is_attivo());
  b.tick();
  EXPECT_EQ(nome(b.fb()->tasto()), QStringLiteral("Stop dictation"));
  EXPECT_EQ(nome(b.fb()->annulla()), QStringLiteral("Cancel the recording"));
  EXPECT_EQ(nome(b.fb()->etichetta()), QStringLiteral("Recording"));
  b.clicca(b.fb()->tasto());
  b.tick();

  QAccessibleInterface* aletta = accessibile(b.fb()->aletta());
  EXPECT_EQ(aletta->text(QAccessible::Name), QStringLiteral("Dictation settings"));
  EXPECT_FALSE(aletta->state().checked);
  // A screen reader opens the commands through the tab's own action, which toggles it unclicked.
  ASSERT_NE(aletta->actionInterface(), nullptr);
  const QStringList azioni = aletta->actionInterface()->actionNames();
  ASSERT_FALSE(azioni.isEmpty());
  aletta->actionInterface()->doAction(azioni.first());
  EXPECT_TRUE(b.barra().espansa()) << "the tab's action opens the commands";
  EXPECT_TRUE(accessibile(b.fb()->aletta())->state().checked) << "checked while open";
  const std::pair<Scelta, const char*> chip[] = {
      {Scelta::dett, "Dictation: Automatic (detected)"},
      {Scelta::uscita, "Write in: Original (don't translate)"},
      {Scelta::modalita, "Processing: Corrected text"},
      {Scelta::stile, "Style: Neutral"}};
  for (const auto& [scelta, atteso] : chip) {
    EXPECT_EQ(nome(b.fb()->chip(scelta)), QString::fromUtf8(atteso));
  }
  EXPECT_EQ(nome(b.fb()->chip_uscita()), QStringLiteral("Write in: Original (don't translate)"));

  b.clicca(b.fb()->chip(Scelta::modalita));
  MenuPopup* menu = b.presenza().popup().menu(0);
  ASSERT_NE(menu, nullptr);
  int segnate = 0;
  for (std::size_t i = 0; QPushButton* riga = menu->riga(i); ++i) {
    QAccessibleInterface* r = accessibile(riga);
    EXPECT_TRUE(r->state().checkable) << riga->text().toStdString();
    EXPECT_FALSE(r->text(QAccessible::Name).contains(QStringLiteral("●")));
    if (r->state().checked) {
      ++segnate;
      EXPECT_EQ(r->text(QAccessible::Name), QStringLiteral("Corrected text"));
    }
  }
  EXPECT_EQ(segnate, 1);

  b.finestra->metti_azione(Azione::di("selezione", "tre parole scelte"));
  b.tick();
  EXPECT_EQ(nome(b.presenza().satellite()->bottone()),
            QStringLiteral("Rewrite the 3 selected words"));
}

TEST(Barra, UnknownModeAndStyleInTheConfigurationShowTheFallbacksAndCanBeChanged) {
  Banco b(con({{"modalita", "inventata"},
               {"stile", "barocco"},
               {"lingua", "xx"},
               {"lingua_uscita", "klingon"}}));
  EXPECT_EQ(b.fb()->chip(Scelta::modalita)->text(), QStringLiteral("✓"));
  EXPECT_EQ(b.fb()->chip(Scelta::stile)->text(), QStringLiteral("N"));
  EXPECT_EQ(b.fb()->chip(Scelta::dett)->text(), QStringLiteral("XX"));
  EXPECT_EQ(b.fb()->chip(Scelta::uscita)->text(), QStringLiteral("ORIG"));
  // Showing a fallback rewrites nothing: the user's own values stay until a choice replaces one.
  EXPECT_EQ(b.config->testo("modalita"), "inventata");
  EXPECT_EQ(b.config->testo("stile"), "barocco");
  b.clicca(b.fb()->aletta());
  b.clicca(b.fb()->chip(Scelta::modalita));
  for (const QString& r : b.righe(0))
    EXPECT_TRUE(r.startsWith(QStringLiteral("     "))) << r.toStdString();
  b.clicca(b.riga(0, "Summary"));
  b.tick();
  EXPECT_EQ(b.config->testo("modalita"), "riassumi");
  EXPECT_EQ(b.config->testo("stile"), "barocco") << "a choice of mode leaves the style alone";
  EXPECT_EQ(b.fb()->chip(Scelta::modalita)->text(), QStringLiteral("∑"));
  // And the button still dictates.
  b.presenza().popup().chiudi();
  b.clicca(b.fb()->tasto());
  EXPECT_TRUE(b.registratore->is_attivo());
}

TEST(Barra, TheTraysQuickBarSwitchHidesTheBarAndThePillTakesOver) {
  Banco b;
  QAction* rapida = nullptr;
  for (QAction* a : b.finestra->tray()->menu()->actions()) {
    if (a->text() == QStringLiteral("Quick bar")) rapida = a;
  }
  ASSERT_NE(rapida, nullptr);
  rapida->trigger();
  b.tick();
  b.tick();
  EXPECT_FALSE(b.config->flag("barra_flottante", true));
  EXPECT_NE(test::leggi_file(b.cartella / "config.json").find("\"barra_flottante\": false"),
            std::string::npos);
  EXPECT_FALSE(b.fb()->isVisible());
  EXPECT_FALSE(b.presenza().a_video());
  EXPECT_TRUE(b.nel_log("Quick bar: OFF"));
  EXPECT_FALSE(b.nel_log("non ancora disponibile"));
  emit b.finestra->tray()->menu()->aboutToShow();
  EXPECT_FALSE(rapida->isChecked());

  // A dictation now shows in the pill at the bottom centre of the screen.
  b.finestra->metti_azione(Azione::parola("detta"));
  b.tick();
  ASSERT_TRUE(b.registratore->is_attivo());
  PillolaStato* pillola = b.presenza().pillola();
  ASSERT_TRUE(pillola->isVisible());
  EXPECT_EQ(pillola->contenuto()->testo.testo, "●  Recording…   ✕");
  const QRect schermo = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(pillola->x(), (schermo.width() - pillola->width()) / 2);
  EXPECT_EQ(pillola->y(), schermo.height() - dp(130));
  QTest::mouseClick(pillola, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(b.registratore->is_attivo()) << "a click on the pill cancels the recording";
  b.tick();
  EXPECT_FALSE(pillola->isVisible());

  // A bar notice while the bar is off is a toast.
  b.finestra->avviso_barra("Restored");
  b.tick();
  EXPECT_TRUE(b.toast_con(QStringLiteral("Restored")));

  rapida->trigger();
  b.tick();
  b.tick();
  EXPECT_TRUE(b.fb()->isVisible());
  EXPECT_TRUE(b.nel_log("Quick bar: ON"));
}

TEST(Barra, ANoticeShowsInTheBarForItsTimeAndWaitsForARecordingToEnd) {
  Banco b;
  b.finestra->avviso_barra("Restored");
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::avviso);
  EXPECT_EQ(b.etichetta(), QStringLiteral("Restored"));
  b.ora += 1.7;
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::avviso);
  b.ora += 0.2;
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::nascosto);

  b.clicca(b.fb()->tasto());
  b.finestra->avviso_barra("Later", 5.0);
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::rec);
  b.clicca(b.fb()->tasto());
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::avviso);
  EXPECT_EQ(b.etichetta(), QStringLiteral("Later"));
}

TEST(Barra, TheContextMenuPastesRecentTranscriptsAndHidesTheBarForAnHour) {
  const config::Json storia =
      config::Json::array({{{"ora", "09:12"}, {"testo", "Primo dettato"}},
                           {{"ora", "09:14"}, {"testo", "Secondo dettato\nsu due righe"}}});
  Banco b(CON_CHIAVE, storia);
  const Rettangolo c = b.fb()->cornice();
  QTest::mouseClick(b.fb(), Qt::RightButton, {}, QPoint(dp(10), dp(10)));
  ASSERT_TRUE(b.presenza().popup().aperti());
  const std::vector<QString> attese = {"Paste last transcript",
                                       "Recent transcripts     ▸",
                                       "Microphone     ▸",
                                       "Dictionary",
                                       "Support",
                                       "Hide for 1 hour",
                                       "Open Vocara"};
  EXPECT_EQ(b.righe(0), attese);
  EXPECT_LE(b.presenza().popup().menu(0)->geometry().bottom(), c.basso);

  b.clicca(b.riga(0, "Recent transcripts     ▸"));
  const std::vector<QString> storia_righe = {"09:14   Secondo dettato su due righe",
                                             "09:12   Primo dettato"};
  EXPECT_EQ(b.righe(1), storia_righe);
  b.clicca(b.riga(1, "Primo dettato"));
  ASSERT_TRUE(b.app->attendi_lavori(std::chrono::seconds(5)));
  ASSERT_FALSE(b.incollati.empty());
  EXPECT_EQ(b.incollati.back(), "Primo dettato");

  QTest::mouseClick(b.fb(), Qt::RightButton, {}, QPoint(dp(10), dp(10)));
  b.clicca(b.riga(0, "Paste last transcript"));
  ASSERT_TRUE(b.app->attendi_lavori(std::chrono::seconds(5)));
  EXPECT_EQ(b.incollati.back(), "Secondo dettato\nsu due righe");

  QTest::mouseClick(b.fb(), Qt::RightButton, {}, QPoint(dp(10), dp(10)));
  b.clicca(b.riga(0, "Hide for 1 hour"));
  EXPECT_FALSE(b.fb()->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !b.presenza().popup().aperti(); }, 5000));
  EXPECT_TRUE(b.config->flag("barra_flottante", false)) << "the setting does not change";
  // Switching the setting off and on brings it back at once.
  b.presenza().imposta_barra(false);
  b.presenza().imposta_barra(true);
  EXPECT_TRUE(b.fb()->isVisible());
}

TEST(Barra, WithAnEmptyHistoryPasteIsGreyedAndTheListSaysEmpty) {
  Banco b;
  QTest::mouseClick(b.fb()->tasto(), Qt::RightButton);
  EXPECT_EQ(b.riga(0, "Paste last transcript"), nullptr) << "greyed entries are no buttons";
  b.clicca(b.riga(0, "Recent transcripts     ▸"));
  EXPECT_TRUE(b.righe(1).empty());
  ASSERT_NE(b.presenza().popup().menu(1), nullptr);
  EXPECT_NE(b.presenza().popup().menu(1)->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(b.presenza().popup().menu(1)->findChild<QLabel*>()->text(), QStringLiteral("(empty)"));
}

TEST(Barra, AMicrophoneUnpluggedWhileItsMenuIsOpenIsStoredAndTheNextMenuDropsIt) {
  Banco b(con({{"microfono", "USB Microphone"}}));
  QTest::mouseClick(b.fb()->tasto(), Qt::RightButton);
  b.clicca(b.riga(0, "Microphone     ▸"));
  const std::vector<QString> attese = {"     (System default)", "●  USB Microphone",
                                       "     Built-in Audio Analog Stereo"};
  EXPECT_EQ(b.righe(1), attese);
  // Both go while the menu is open.
  b.microfoni.clear();
  b.clicca(b.riga(1, "Built-in Audio Analog Stereo"));
  b.tick();
  EXPECT_EQ(b.config->testo("microfono"), "Built-in Audio Analog Stereo");
  EXPECT_TRUE(b.nel_log("Microphone: Built-in Audio Analog Stereo"));
  QTest::mouseClick(b.fb()->tasto(), Qt::RightButton);
  b.clicca(b.riga(0, "Microphone     ▸"));
  EXPECT_EQ(b.righe(1), std::vector<QString>{"     (System default)"});
  // And a dictation still starts, on the default input.
  b.presenza().popup().chiudi();
  b.clicca(b.fb()->tasto());
  EXPECT_TRUE(b.registratore->is_attivo());
}

TEST(Barra, APlaceOnNoScreenGivesWayToTheDefaultAndADragIsClampedAndRemembered) {
  Banco b(con({{"posizione_barra", {{"x", 5000}, {"y", -3000}}}}));
  const Rettangolo area = b.presenza().zona().area();
  const Rettangolo c = b.fb()->cornice();
  EXPECT_EQ(c, posto_iniziale_barra(larghezza(c), altezza(c), area, scala()));

  // The grip, dragged far past the bottom-right corner.
  QWidget* presa = b.fb()->pezzo(Elemento::presa);
  const QPoint inizio = presa->mapToGlobal(QPoint(2, 2));
  const auto manda = [&](QEvent::Type tipo, QPoint globale, Qt::MouseButtons tasti) {
    QMouseEvent e(tipo, presa->mapFromGlobal(globale), globale,
                  tipo == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, tasti, {});
    QApplication::sendEvent(presa, &e);
  };
  manda(QEvent::MouseButtonPress, inizio, Qt::LeftButton);
  manda(QEvent::MouseMove, inizio + QPoint(9000, 9000), Qt::LeftButton);
  manda(QEvent::MouseButtonRelease, inizio + QPoint(9000, 9000), Qt::NoButton);
  const Rettangolo dopo = b.fb()->cornice();
  EXPECT_EQ(dopo.destra, area.destra);
  EXPECT_EQ(dopo.basso, area.basso);
  EXPECT_EQ(b.config->valore("posizione_barra"),
            (config::Json{{"x", dopo.sinistra}, {"y", dopo.alto}}));
  EXPECT_FALSE(b.barra().ancora()) << "a drag forgets the anchor";

  // A rebuild (a new interface language) puts it back where the user left it.
  b.presenza().crea_barra();
  EXPECT_EQ(b.fb()->cornice().sinistra, dopo.sinistra);
  EXPECT_EQ(b.fb()->cornice().alto, dopo.alto);
}

TEST(Barra, TheSatelliteOffersARewriteOfTheSelectionAndTheClickReachesTheController) {
  Banco b(con({{"modalita", "nessuna"}}));
  // In the middle of the screen, so that the satellite goes under the bar.
  b.fb()->move(dp(100), dp(100));
  b.finestra->metti_azione(Azione::di("selezione", "tre parole scelte"));
  b.tick();
  Satellite* s = b.presenza().satellite();
  ASSERT_TRUE(s->isVisible());
  EXPECT_EQ(s->bottone()->text(), QStringLiteral("✎ Rewrite · 3"));
  const auto tasto = *b.fb()->a_video(Elemento::tasto);
  EXPECT_EQ(s->x(), tasto.sinistra);
  EXPECT_EQ(s->y(), b.fb()->cornice().basso + dp(5));

  // "Verbatim" with the original language has nothing to do: the controller says so in the bar.
  b.clicca(s->bottone());
  b.tick();
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::avviso);
  EXPECT_EQ(b.etichetta(), tq("cmd_niente_da_fare"));

  // Recording hides it; the selection gone hides it.
  b.clicca(b.fb()->tasto());
  b.tick();
  EXPECT_FALSE(s->isVisible());
  b.clicca(b.fb()->tasto());
  b.finestra->metti_azione(Azione::di("selezione", ""));
  b.ora += 5;
  b.tick();
  EXPECT_FALSE(s->isVisible());

  // The undo face of a notice with a click action, and its click.
  int annullati = 0;
  b.finestra->avviso_barra("Undo", 10.0, [&] { ++annullati; });
  b.tick();
  ASSERT_TRUE(s->isVisible());
  EXPECT_EQ(s->bottone()->text(), QStringLiteral("↶ Undo"));
  EXPECT_EQ(b.barra().stato_mostrato(), StatoBarra::nascosto) << "not shown in the bar";
  b.clicca(s->bottone());
  EXPECT_EQ(annullati, 1);
  b.tick();
  EXPECT_FALSE(s->isVisible());

  // A text a command replaced is not offered again once the undo face came, though its X owner
  // may keep it; a selection reported anew is.
  b.finestra->metti_azione(Azione::di("selezione", "tre parole scelte"));
  b.tick();
  ASSERT_TRUE(s->isVisible());
  b.finestra->avviso_barra("Undo", 10.0, [] {});
  b.tick();
  EXPECT_EQ(s->bottone()->text(), QStringLiteral("↶ Undo"));
  b.ora += 11;
  b.tick();
  EXPECT_FALSE(s->isVisible());
  b.finestra->metti_azione(Azione::di("selezione", "tre parole scelte"));
  b.tick();
  ASSERT_TRUE(s->isVisible());

  // The Settings switch turns the offer off, and back on.
  b.config->imposta("proposta_selezione", false);
  b.tick();
  EXPECT_FALSE(s->isVisible());
  b.config->imposta("proposta_selezione", true);
  b.tick();
  EXPECT_TRUE(s->isVisible());
}

TEST(Barra, TheHotkeyHintShowsTheCapsUnderTheBarWhileThePointerIsOnIt) {
  Banco b(con({{"hotkey_dettatura", "ctrl+alt+d"}}));
  QCursor::setPos(b.fb()->mapToGlobal(QPoint(dp(8), dp(8))));
  b.tick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.barra().suggerimento() != nullptr; }, 5000));
  SuggerimentoHotkey* h = b.barra().suggerimento();
  EXPECT_EQ(h->disegno().tasti, (std::vector<QString>{"Ctrl", "Alt", "D"}));
  EXPECT_EQ(h->disegno().titolo, QStringLiteral("Start dictation"));
  // Pressing the button hides it; no hint while recording.
  QTest::mousePress(b.fb()->tasto(), Qt::LeftButton);
  EXPECT_EQ(b.barra().suggerimento(), nullptr);
  QTest::mouseRelease(b.fb()->tasto(), Qt::LeftButton);
  ASSERT_TRUE(b.registratore->is_attivo());
  b.barra().programma_suggerimento();
  QTest::qWait(BarraFlottante::RITARDO_SUGGERIMENTO_MS + 80);
  EXPECT_EQ(b.barra().suggerimento(), nullptr);
}

// The rest of the program replaced: a screen of the test's own size.
struct BarraSola {
  test::CartellaTemporanea cartella;
  config::Configurazione config{cartella / "config.json", config::config_default()};
  MappeMenu mappe = costruisci_mappe(config);
  Flottanti flottanti;
  QRect area{0, 0, 1280, 1024};
  std::unique_ptr<PresenzaBarra> presenza;
  BarraSola() {
    ComandiBarra c;
    c.stato = [] { return Stato::nascosto; };
    c.mappe = [this]() -> const MappeMenu& { return mappe; };
    c.area_lavoro = [this] { return area; };
    presenza = std::make_unique<PresenzaBarra>(config, std::move(c), flottanti);
    presenza->crea_barra();
  }
};

TEST(Barra, WhenTheScreenShrinksTheBarComesBackInside) {
  BarraSola s;
  FinestraBarra* f = s.presenza->barra().finestra();
  f->move(1100, 950);
  s.presenza->barra().espandi();
  s.area = QRect(0, 0, 800, 600);
  // What the screen signals do when the resolution changes.
  s.presenza->zona().invalida();
  const Rettangolo c = f->cornice();
  EXPECT_LE(c.destra, 800);
  EXPECT_LE(c.basso, 600);
  EXPECT_GE(c.sinistra, 0);
  // And it keeps working: the next layouts stay inside too.
  s.presenza->barra().comprimi();
  s.presenza->barra().mostra_stato(StatoBarra::rec, "");
  EXPECT_LE(f->cornice().destra, 800);
  EXPECT_EQ(f->cornice().basso, c.basso);

  // Switched off while the screen shrinks again: it comes back inside the area it finds when it
  // is switched on.
  s.presenza->imposta_barra(false);
  s.area = QRect(0, 0, 640, 480);
  s.presenza->zona().invalida();
  s.presenza->imposta_barra(true);
  ASSERT_TRUE(f->isVisible());
  EXPECT_LE(f->cornice().destra, 640);
  EXPECT_LE(f->cornice().basso, 480);
  EXPECT_GE(f->cornice().alto, 0);
}

}  // namespace
}  // namespace vocara::gui
