#pragma once
// The jobs an owner runs away from its caller's thread (a dictation, a command on a selection, a
// page's network call, a save), and the owner's way to wait for them before it goes.
//
// Every job starts at once: on a kept thread that is idle, or on a new one when none is, so a job
// that waits on the network never holds up another. Threads are kept for the next jobs and end
// after a minute without work: a thread per job left the allocator holding memory per thread, and
// a program that dictates all day grew with it.
//
// The destructor waits for the jobs (queued and running) up to the limit given at construction,
// then lets the idle threads end. A job still running after the limit is left to finish on its
// own; the threads share their state with nothing but this object's, which outlives them.

#include <chrono>
#include <functional>
#include <memory>

namespace vocara::lavori {

class Lavori {
 public:
  explicit Lavori(std::chrono::milliseconds attesa_alla_fine);
  ~Lavori();
  Lavori(const Lavori&) = delete;
  Lavori& operator=(const Lavori&) = delete;

  // Runs `lavoro` on a thread of this owner. What it throws is dropped: a job reports its own
  // failures. After the destructor has started, a new job is not run.
  void avvia(std::function<void()> lavoro);

  // True when every job started so far has ended (those they started included) within `limite`.
  bool attendi(std::chrono::milliseconds limite) const;

 private:
  struct Stato;
  std::shared_ptr<Stato> stato_;
  std::chrono::milliseconds attesa_alla_fine_;
};

}  // namespace vocara::lavori
