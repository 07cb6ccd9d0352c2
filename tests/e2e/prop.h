#pragma once
// What every prop program of the end-to-end test shares: its file options, the signals that end
// it as a file descriptor its poll loop can watch, and files replaced whole so that the test script
// never reads half of one.

#include <signal.h>
#include <sys/signalfd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <string>

namespace vocara::e2e {

// `--name FILE` options, every one of them required. On a mistake: usage on standard error, exit 2.
inline std::map<std::string, std::filesystem::path> opzioni_file(
    int argc, char** argv, const char* programma, std::initializer_list<const char*> nomi) {
  std::string uso_testo = std::string("usage: ") + programma;
  for (const char* n : nomi) uso_testo += std::string(" ") + n + " FILE";
  const auto uso = [&](const std::string& problema) {
    std::cerr << programma << ": " << problema << "\n" << uso_testo << "\n";
    std::exit(2);
  };
  std::map<std::string, std::filesystem::path> valori;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) uso("missing value after " + a);
    bool nota = false;
    for (const char* n : nomi) nota = nota || a == n;
    if (!nota) uso("unknown option " + a);
    valori[a] = argv[++i];
  }
  for (const char* n : nomi) {
    if (valori[n].empty()) uso(std::string(n) + " is required");
  }
  return valori;
}

// SIGTERM and SIGINT, blocked and delivered to the returned descriptor instead.
inline int descrittore_segnali() {
  sigset_t segnali;
  sigemptyset(&segnali);
  sigaddset(&segnali, SIGTERM);
  sigaddset(&segnali, SIGINT);
  sigprocmask(SIG_BLOCK, &segnali, nullptr);
  return signalfd(-1, &segnali, SFD_CLOEXEC);
}

// Replaces the file whole (written next to it, then renamed); a failure is told on standard error.
inline void scrivi_atomico(const std::filesystem::path& destinazione,
                           const std::string& contenuto) {
  const std::filesystem::path provvisorio = destinazione.string() + ".tmp";
  {
    std::ofstream f(provvisorio, std::ios::binary | std::ios::trunc);
    f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  }
  std::error_code ec;
  std::filesystem::rename(provvisorio, destinazione, ec);
  if (ec) std::cerr << "cannot write " << destinazione << ": " << ec.message() << "\n";
}

}  // namespace vocara::e2e
