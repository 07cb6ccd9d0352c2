// Renders what the interface shows to PNG files, for a person to look at: the main window on
// every page in light and dark, in English, Italian and Hindi, a toast, an error toast, the update
// pop-up, the tray menu, the dictation key's lines for sway and frames of every scene of the
// onboarding presentation; the floating bar in every state with its menus, the hotkey hint, the
// satellite and the state pill, in the same languages and themes.
// Usage: gui_schermate <output-folder> (scripts/screenshots.sh runs it under Xvfb).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ambiente_gui.h"
#include "comune/cartella_temporanea.h"
#include "dettatura/config.h"
#include "gui/barra/presenza_barra.h"
#include "gui/ciclo_poll.h"
#include "gui/finestra.h"
#include "gui/flottanti.h"
#include "gui/font.h"
#include "gui/logica/mappe.h"
#include "gui/presentazione.h"
#include "gui/rail.h"
#include "gui/riquadro_scorciatoia.h"
#include "gui/scala.h"
#include "gui/tema.h"
#include "gui/toast.h"
#include "gui/tray.h"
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
      "Selected words in another program, twelve of them in all for the count");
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

  test::AmbienteFinestra ambiente;
  gui::Finestra& finestra = *ambiente.finestra;
  lascia_disegnare();

  const std::pair<const char*, const char*> lingue[] = {
      {"en", "English"}, {"it", "Italiano"}, {"hi", "हिन्दी"}};
  for (const auto& [codice, nativo] : lingue) {
    // Chosen the way a user does: the rail's language menu and theme button.
    QComboBox* menu_lingue = finestra.rail()->menu_lingua();
    const int indice = menu_lingue->findText(QString::fromUtf8(nativo));
    menu_lingue->setCurrentIndex(indice);
    emit menu_lingue->activated(indice);
    ambiente.tick();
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
      if (std::string_view(codice) == "en") {
        // A rail row under the pointer, and the open language menu.
        finestra.mostra_pagina("nav_home");
        QTest::mouseMove(finestra.rail()->voce("nav_diario"));
        lascia_disegnare();
        salva(finestra.root()->grab(),
              QStringLiteral("finestra_en_%1_sotto_il_puntatore")
                  .arg(scuro ? QStringLiteral("scuro") : QStringLiteral("chiaro")));
        QTest::mouseMove(finestra.root(), QPoint(600, 400));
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
