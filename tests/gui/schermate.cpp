// Renders what the interface shows to PNG files, for a person to look at: the main window on
// every page in light and dark, in English, Italian and Hindi, filled as a user's would be (30
// dictations, long, on several lines and in Hindi; a 200-word dictionary; a Groq key), the
// bottom of the Settings page, the API keys window, the session log, the History page asking to
// confirm the clear, the Dictionary refusing a blank word, a toast, an error toast and the tray
// menu. Usage: gui_schermate <output-folder> (scripts/screenshots.sh runs it under Xvfb).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <string>
#include <string_view>

#include "ambiente_gui.h"
#include "comune/cartella_temporanea.h"
#include "comune/dati_realistici.h"
#include "dettatura/config.h"
#include "gui/finestra.h"
#include "gui/finestra_registro.h"
#include "gui/flottanti.h"
#include "gui/pagine/pagina_diario.h"
#include "gui/pagine/pagina_dizionario.h"
#include "gui/pagine/pagina_impostazioni.h"
#include "gui/rail.h"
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

// A toast as it looks on the screen: cut to its shape, on a neutral desktop.
QPixmap sul_desktop(QWidget* toast) {
  constexpr int BORDO = 24;
  QPixmap sfondo(toast->width() + 2 * BORDO, toast->height() + 2 * BORDO);
  sfondo.fill(QColor(0x8a, 0x93, 0xa0));
  QPainter p(&sfondo);
  p.setClipRegion(toast->mask().translated(BORDO, BORDO));
  p.drawPixmap(BORDO, BORDO, toast->grab());
  return sfondo;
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
  test::AmbienteFinestra ambiente(dati, false, test::storia_realistica(30));
  ambiente.config->imposta_in("/llm/groq/api_key", "gsk_schermata");
  ambiente.app->ricarica_provider();
  gui::Finestra& finestra = *ambiente.finestra;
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
      // The bottom of the Settings page, which is taller than the window.
      finestra.mostra_pagina("nav_impostazioni");
      if (auto* area = finestra.pagina("nav_impostazioni")->findChild<QScrollArea*>()) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        lascia_disegnare();
        salva(finestra.root()->grab(), QStringLiteral("impostazioni_fine_") + suffisso);
        area->verticalScrollBar()->setValue(0);
      }
      // The API keys window, one key shown on request.
      auto* imp = static_cast<gui::PaginaImpostazioni*>(finestra.pagina("nav_impostazioni"));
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
  std::printf("gui_schermate: %d images in %s\n", salvate, qPrintable(cartella_uscita));
  return 0;
}
