#pragma once
// A server on 127.0.0.1 that keeps the head of every request exactly as it came over the wire:
// the request line and each header line in order, as sent. httplib's parser, behind ServerFinto,
// drops a header line whose value is empty, so what it records cannot show one; this can.
//
// Each connection is read up to the end of its head and then of the body its Content-Length
// announces, answered with 200 and an empty JSON object, and closed.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vocara::test {

class RegistratoreGrezzo {
 public:
  RegistratoreGrezzo();
  ~RegistratoreGrezzo();
  RegistratoreGrezzo(const RegistratoreGrezzo&) = delete;
  RegistratoreGrezzo& operator=(const RegistratoreGrezzo&) = delete;

  // "http://127.0.0.1:<porta>".
  std::string url() const;

  // The head lines of each request received so far, without their line ends, in arrival order.
  std::vector<std::vector<std::string>> teste() const;
  // Waits until at least `n` requests have been answered; false when the time runs out first.
  bool attendi(std::size_t n, std::chrono::milliseconds limite = std::chrono::seconds(10)) const;

 private:
  void servi(int connessione);

  int ascolto_ = -1;
  int porta_ = 0;
  std::atomic<bool> fermo_{false};
  std::thread filo_;
  mutable std::mutex blocco_;
  mutable std::condition_variable arrivata_;
  std::vector<std::vector<std::string>> teste_;
};

}  // namespace vocara::test
