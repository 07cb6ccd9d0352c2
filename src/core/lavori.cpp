#include "core/lavori.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vocara::lavori {

namespace {
constexpr std::chrono::seconds RIPOSO_MASSIMO{60};
}  // namespace

struct Lavori::Stato {
  std::mutex blocco;
  std::condition_variable c_lavoro;  // a job queued, or the owner is going
  std::condition_variable c_fine;    // a job ended, or a thread did
  std::deque<std::function<void()>> coda;
  int da_finire = 0;  // queued and running jobs
  int liberi = 0;     // threads waiting for a job
  int thread_vivi = 0;
  bool chiuso = false;

  static void servi(const std::shared_ptr<Stato>& s);
};

void Lavori::Stato::servi(const std::shared_ptr<Stato>& s) {
  std::unique_lock l(s->blocco);
  while (true) {
    if (s->coda.empty()) {
      ++s->liberi;
      s->c_lavoro.wait_for(l, RIPOSO_MASSIMO, [&] { return !s->coda.empty() || s->chiuso; });
      --s->liberi;
      // A minute without work, or the owner is going.
      if (s->coda.empty()) break;
    }
    auto lavoro = std::move(s->coda.front());
    s->coda.pop_front();
    l.unlock();
    try {
      lavoro();
    } catch (...) {
      // Every job reports its own failures; nothing may escape a thread.
    }
    // Its captures go before the owner hears it ended: they may refer to the owner.
    lavoro = nullptr;
    l.lock();
    --s->da_finire;
    s->c_fine.notify_all();
  }
  --s->thread_vivi;
  s->c_fine.notify_all();
}

Lavori::Lavori(std::chrono::milliseconds attesa_alla_fine)
    : stato_(std::make_shared<Stato>()), attesa_alla_fine_(attesa_alla_fine) {}

Lavori::~Lavori() {
  const bool finiti = attendi(attesa_alla_fine_);
  std::unique_lock l(stato_->blocco);
  stato_->chiuso = true;
  stato_->c_lavoro.notify_all();
  // The idle threads end at once. A job still running past the limit keeps its thread and the
  // shared state alive; nothing of this object is left for it to reach.
  if (finiti) {
    stato_->c_fine.wait_for(l, std::chrono::seconds(5),
                            [this] { return stato_->thread_vivi == 0; });
  }
}

void Lavori::avvia(std::function<void()> lavoro) {
  std::scoped_lock l(stato_->blocco);
  if (stato_->chiuso) return;
  stato_->coda.push_back(std::move(lavoro));
  ++stato_->da_finire;
  // Enough idle threads for every queued job: one of them takes it.
  if (stato_->coda.size() <= static_cast<std::size_t>(stato_->liberi)) {
    stato_->c_lavoro.notify_one();
    return;
  }
  ++stato_->thread_vivi;
  std::thread([s = stato_] { Stato::servi(s); }).detach();
}

bool Lavori::attendi(std::chrono::milliseconds limite) const {
  std::unique_lock l(stato_->blocco);
  return stato_->c_fine.wait_for(l, limite, [this] { return stato_->da_finire == 0; });
}

}  // namespace vocara::lavori
