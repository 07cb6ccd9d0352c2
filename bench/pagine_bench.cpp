// How long the Dictionary and History pages take to open on a full profile: 5,000 dictionary words,
// the 100 history entries the store keeps, each a long dictation. Opening is what the rail does:
// the page reloads its data, is shown, laid out and painted (goal: under 100 ms each). History
// shows its first cards at once and builds the others on the next turns of the event loop; the
// time until every card exists is measured too.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "comune/dati_realistici.h"
#include "gui/ambiente_gui.h"
#include "gui/pagine/pagina.h"
#include "gui/pagine/pagina_diario.h"

namespace {

using vocara::config::Json;

// What the event loop would do between two clicks: pending events, and the widgets of a content
// replaced meanwhile (the window builds its content again once it knows the scale) deleted.
void lascia_girare() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens `chiave` coming from Home, as a click on the rail does, until the page is painted.
void apri(vocara::test::AmbienteFinestra& ambiente, std::string_view chiave,
          benchmark::State& stato) {
  vocara::gui::Finestra& finestra = *ambiente.finestra;
  for (auto _ : stato) {
    stato.PauseTiming();
    finestra.mostra_pagina("nav_home");
    lascia_girare();
    stato.ResumeTiming();
    finestra.mostra_pagina(chiave);
    QWidget* pagina = finestra.pagina(chiave);
    // The layout and one paint of the whole page, as the window shows it.
    benchmark::DoNotOptimize(pagina->grab());
  }
}

void BM_ApriDizionario5000Parole(benchmark::State& stato) {
  vocara::test::AmbienteFinestra ambiente(
      Json::object({{"vocabolario", vocara::test::parole_realistiche(5000)}}));
  ambiente.finestra->root()->show();
  apri(ambiente, "nav_dizionario", stato);
}
BENCHMARK(BM_ApriDizionario5000Parole)->Unit(benchmark::kMillisecond);

void BM_ApriDiario100VociLunghe(benchmark::State& stato) {
  vocara::test::AmbienteFinestra ambiente(Json::object(), false, vocara::test::storia_lunga(100));
  ambiente.finestra->root()->show();
  apri(ambiente, "nav_diario", stato);
}
BENCHMARK(BM_ApriDiario100VociLunghe)->Unit(benchmark::kMillisecond);

void BM_Diario100VociLungheTutteLeCarte(benchmark::State& stato) {
  vocara::test::AmbienteFinestra ambiente(Json::object(), false, vocara::test::storia_lunga(100));
  ambiente.finestra->root()->show();
  vocara::gui::Finestra& finestra = *ambiente.finestra;
  for (auto _ : stato) {
    stato.PauseTiming();
    finestra.mostra_pagina("nav_home");
    lascia_girare();
    stato.ResumeTiming();
    finestra.mostra_pagina("nav_diario");
    auto* diario = static_cast<vocara::gui::PaginaDiario*>(finestra.pagina("nav_diario"));
    while (!diario->completa()) QApplication::processEvents();
    benchmark::DoNotOptimize(diario->grab());
  }
}
BENCHMARK(BM_Diario100VociLungheTutteLeCarte)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // No display needed: the pages are laid out and painted off screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication applicazione(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
