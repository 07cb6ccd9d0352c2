#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gui/ciclo_poll.h"

namespace vocara::gui {
namespace {

// A loop whose log lines and actions are recorded in one sequence, in the order they were carried
// out.
struct CicloRegistrato {
  CicloPoll ciclo;
  std::vector<std::string> eventi;
  std::vector<std::string> righe;

  CicloRegistrato() {
    ciclo.su_log = [this](const std::string& r) {
      righe.push_back(r);
      eventi.push_back("log:" + r);
    };
    ciclo.su_toast = [this](const std::string& t) { eventi.push_back("toast:" + t); };
    ciclo.su_chiave_config = [this](const std::string& k, const config::Json& v) {
      eventi.push_back("config:" + k + "=" + v.get<std::string>());
    };
    for (const char* a : {"apri", "ricostruisci", "esci"}) {
      ciclo.gestisci(
          a, [this, a](const config::Json&) { eventi.push_back(std::string("azione:") + a); });
    }
    ciclo.gestisci("selezione", [this](const config::Json& v) {
      eventi.push_back("selezione:" + v.get<std::string>());
    });
  }
  int guasti() const {
    int n = 0;
    for (const std::string& r : righe) n += r.starts_with(CicloPoll::PREFISSO_GUASTO);
    return n;
  }
};

TEST(CicloPoll, DrainsTheThreeQueuesInOrderInOneTick) {
  CicloRegistrato c;
  c.ciclo.azione(Azione::parola("apri"));
  c.ciclo.log("prima");
  c.ciclo.toast("ciao");
  c.ciclo.azione(Azione::di("selezione", "testo scelto"));
  c.ciclo.log("seconda");
  c.ciclo.azione(Azione::di("modalita", "riscrivi"));
  c.ciclo.tick();
  const std::vector<std::string> atteso = {"log:prima",
                                           "log:seconda",
                                           "toast:ciao",
                                           "azione:apri",
                                           "selezione:testo scelto",
                                           "config:modalita=riscrivi"};
  EXPECT_EQ(c.eventi, atteso);
  c.eventi.clear();
  c.ciclo.tick();
  EXPECT_TRUE(c.eventi.empty()) << "each tick empties the queues completely";
}

TEST(CicloPoll, ExitRunsTheEarlierActionsAndDropsTheLaterOnes) {
  CicloRegistrato c;
  int passi = 0;
  c.ciclo.aggiungi_passo(OrdinePasso::tieni_sopra, "conta", [&] { ++passi; });
  QSignalSpy terminato(&c.ciclo, &CicloPoll::terminato);
  c.ciclo.azione(Azione::parola("apri"));
  c.ciclo.azione(Azione::parola("ricostruisci"));
  c.ciclo.azione(Azione::parola("esci"));
  c.ciclo.azione(Azione::parola("apri"));
  c.ciclo.tick();
  const std::vector<std::string> atteso = {"azione:apri", "azione:ricostruisci", "azione:esci"};
  EXPECT_EQ(c.eventi, atteso);
  EXPECT_EQ(passi, 0) << "no step runs after esci";
  EXPECT_TRUE(c.ciclo.fermo());
  EXPECT_EQ(terminato.count(), 1);
  c.ciclo.azione(Azione::parola("apri"));
  c.ciclo.tick();
  EXPECT_EQ(c.eventi, atteso) << "a stopped loop takes nothing more";
}

TEST(CicloPoll, AFaultIsLoggedOncePerIdentityAndTheTickGoesOn) {
  CicloRegistrato c;
  std::string messaggio = "schermo sparito";
  int dopo = 0;
  c.ciclo.aggiungi_passo(OrdinePasso::tieni_sopra, "guasto",
                         [&] { throw std::runtime_error(messaggio); });
  c.ciclo.aggiungi_passo(OrdinePasso::desktop_remoto, "dopo", [&] { ++dopo; });
  for (int i = 0; i < 4; ++i) c.ciclo.tick();
  EXPECT_EQ(dopo, 4) << "the step after the failing one runs on every tick";
  EXPECT_EQ(c.guasti(), 1);
  ASSERT_FALSE(c.righe.empty());
  EXPECT_EQ(c.righe.front(), CicloPoll::PREFISSO_GUASTO + "runtime_error: schermo sparito");

  messaggio = "altro guasto";
  for (int i = 0; i < 3; ++i) c.ciclo.tick();
  EXPECT_EQ(c.guasti(), 2) << "a different message is a new identity";
}

TEST(CicloPoll, AFailingActionDoesNotLoseTheActionsQueuedAfterIt) {
  CicloRegistrato c;
  c.ciclo.gestisci("apri", [](const config::Json&) { throw std::logic_error("rotta"); });
  c.ciclo.azione(Azione::parola("apri"));
  c.ciclo.azione(Azione::parola("ricostruisci"));
  c.ciclo.tick();
  c.ciclo.tick();  // the fault's log line arrives with the next tick
  EXPECT_NE(std::find(c.eventi.begin(), c.eventi.end(), "azione:ricostruisci"), c.eventi.end());
  EXPECT_EQ(c.guasti(), 1);
}

TEST(CicloPoll, TheTimerKeepsTickingWhileAStepFails) {
  CicloRegistrato c;
  int giri = 0;
  c.ciclo.aggiungi_passo(OrdinePasso::indicatore, "guasto", [&] {
    ++giri;
    throw std::runtime_error("sempre");
  });
  c.ciclo.veglia("sempre", [] { return true; });
  c.ciclo.avvia();
  EXPECT_TRUE(QTest::qWaitFor([&] { return giri >= 3; }, 5000));
  EXPECT_EQ(c.guasti(), 1);
}

TEST(CicloPoll, KnownActionsWithoutTheirPartSayItAndUnknownPairsAreConfigurationKeys) {
  CicloRegistrato c;
  c.ciclo.azione(Azione::parola("barra"));
  c.ciclo.azione(Azione::di("vetrina", config::Json::object()));
  c.ciclo.azione(Azione::di("lingua_uscita", "inglese"));
  c.ciclo.tick();
  c.ciclo.tick();
  EXPECT_NE(std::find(c.eventi.begin(), c.eventi.end(), "config:lingua_uscita=inglese"),
            c.eventi.end());
  int non_disponibili = 0;
  for (const std::string& r : c.righe)
    non_disponibili += r.find("non ancora disponibile") != std::string::npos;
  EXPECT_EQ(non_disponibili, 2) << "barra and vetrina are known kinds, never configuration keys";
}

TEST(CicloPoll, LinesFromManyThreadsAllArriveEachThreadInItsOrder) {
  CicloRegistrato c;
  constexpr int FILI = 4, RIGHE = 500;
  std::atomic<int> finiti{0};
  std::vector<std::thread> fili;
  for (int f = 0; f < FILI; ++f) {
    fili.emplace_back([&, f] {
      for (int i = 0; i < RIGHE; ++i) c.ciclo.log(std::to_string(f) + ":" + std::to_string(i));
      ++finiti;
    });
  }
  // The interface thread drains while the producers are still writing.
  while (finiti.load() < FILI) {
    c.ciclo.tick();
    std::this_thread::yield();
  }
  for (auto& t : fili) t.join();
  c.ciclo.tick();
  ASSERT_EQ(c.righe.size(), static_cast<size_t>(FILI * RIGHE));
  std::vector<int> prossima(FILI, 0);
  for (const std::string& r : c.righe) {
    const int f = std::stoi(r.substr(0, r.find(':')));
    const int i = std::stoi(r.substr(r.find(':') + 1));
    EXPECT_EQ(i, prossima[f]++);
  }
}

// Idle, the loop rests RIPOSO_MS between ticks; what arrives in a queue, from any thread, brings
// the tick at once, and a reason to stay awake keeps the short pace.
TEST(CicloPoll, RestsWhileIdleAndWakesWhenSomethingArrives) {
  CicloRegistrato c;
  int giri = 0;
  bool sveglio = false;
  c.ciclo.aggiungi_passo(OrdinePasso::indicatore, "conta", [&] { ++giri; });
  c.ciclo.veglia("prova", [&] { return sveglio; });
  c.ciclo.avvia();
  ASSERT_TRUE(QTest::qWaitFor([&] { return giri >= 1; }, 5000));
  EXPECT_GT(c.ciclo.prossimo_tick_ms(), CicloPoll::AGGIORNA_MS) << "nothing under way: it rests";

  struct Caso {
    const char* nome;
    std::function<void()> porta;
    std::function<bool()> arrivato;
  };
  const Caso casi[] = {
      {"a log line", [&] { c.ciclo.log("riga"); },
       [&] { return std::count(c.eventi.begin(), c.eventi.end(), "log:riga") == 1; }},
      {"a toast", [&] { c.ciclo.toast("avviso"); },
       [&] { return std::count(c.eventi.begin(), c.eventi.end(), "toast:avviso") == 1; }},
      {"an action", [&] { c.ciclo.azione(Azione::parola("apri")); },
       [&] { return std::count(c.eventi.begin(), c.eventi.end(), "azione:apri") == 1; }},
      {"a bare wake-up", [&] { c.ciclo.sveglia(); },
       [&, prima = 0]() mutable {
         if (prima == 0) prima = giri;
         return giri > prima;
       }},
  };
  for (const Caso& caso : casi) {
    // Well into the rest, so that only the wake-up can bring the tick before it ends.
    QTest::qWait(CicloPoll::AGGIORNA_MS * 2);
    std::function<bool()> arrivato = caso.arrivato;
    arrivato();
    std::thread produttore(caso.porta);
    produttore.join();
    EXPECT_TRUE(QTest::qWaitFor(arrivato, CicloPoll::RIPOSO_MS / 2)) << caso.nome;
  }

  sveglio = true;
  c.ciclo.sveglia();
  const int prima = giri;
  ASSERT_TRUE(QTest::qWaitFor([&] { return giri > prima; }, 5000));
  EXPECT_LE(c.ciclo.prossimo_tick_ms(), CicloPoll::AGGIORNA_MS) << "awake: the short pace";
}

// A step may leave out, at the end of a rest, what a wake-up would have announced; a woken tick
// is never taken for a resting one.
TEST(CicloPoll, AStepKnowsWhetherItsTickEndedARestOrWasWoken) {
  CicloRegistrato c;
  std::vector<bool> visti;
  c.ciclo.aggiungi_passo(OrdinePasso::tasto_logo, "riposo",
                         [&] { visti.push_back(c.ciclo.a_riposo()); });
  c.ciclo.avvia();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visti.size() >= 2; }, CicloPoll::RIPOSO_MS * 3));
  EXPECT_FALSE(visti[0]) << "the first tick follows the start";
  EXPECT_TRUE(visti[1]) << "the second one ends a rest";
  c.ciclo.sveglia();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visti.size() >= 3; }, CicloPoll::RIPOSO_MS / 2));
  EXPECT_FALSE(visti[2]) << "brought by a wake-up";
}

// A producer that never stops must not make the loop spin: wake-ups come to at most one tick
// every AGGIORNA_MS.
TEST(CicloPoll, WakeUpsNeverTickFasterThanTheShortPace) {
  CicloRegistrato c;
  int giri = 0;
  c.ciclo.aggiungi_passo(OrdinePasso::indicatore, "conta", [&] { ++giri; });
  c.ciclo.avvia();
  ASSERT_TRUE(QTest::qWaitFor([&] { return giri >= 1; }, 5000));
  std::atomic<bool> basta{false};
  std::thread produttore([&] {
    while (!basta) {
      c.ciclo.log("ancora");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const int prima = giri;
  QElapsedTimer trascorso;
  trascorso.start();
  QTest::qWait(1000);
  const qint64 ms = trascorso.elapsed();
  basta = true;
  produttore.join();
  EXPECT_GE(giri - prima, 1) << "the lines kept arriving";
  EXPECT_LE(giri - prima, ms / CicloPoll::AGGIORNA_MS + 1);
}

// A step that runs a nested event loop (a menu, a dialog) while a wake-up arrives: the tick is not
// entered again from inside it, it runs once more after it.
TEST(CicloPoll, AWakeUpInsideANestedEventLoopRunsTheTickAfterIt) {
  CicloRegistrato c;
  int profondita = 0, massima = 0, giri = 0;
  c.ciclo.aggiungi_passo(OrdinePasso::indicatore, "annidato", [&] {
    ++giri;
    massima = std::max(massima, ++profondita);
    if (giri == 1) {
      std::thread([&] { c.ciclo.log("durante"); }).join();
      QTest::qWait(CicloPoll::AGGIORNA_MS * 3);
    }
    --profondita;
  });
  c.ciclo.avvia();
  ASSERT_TRUE(QTest::qWaitFor([&] { return giri >= 2; }, CicloPoll::RIPOSO_MS / 2));
  EXPECT_EQ(massima, 1);
  EXPECT_EQ(std::count(c.eventi.begin(), c.eventi.end(), "log:durante"), 1);
}

}  // namespace
}  // namespace vocara::gui
