#pragma once
// What a failure means for the user, and the error log where its detail is kept for support.
//
// Failures travel as exceptions whose text carries the evidence: a service's error status as its
// three-digit code, a transport failure naming the connection or the time-out. `classifica` reads
// those words; `chiave_messaggio` picks the toast; `registra` appends to errori.log.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

namespace vocara::errori {

inline constexpr std::string_view LIMITE = "limite";
inline constexpr std::string_view RETE = "rete";
inline constexpr std::string_view AUDIO = "audio";
inline constexpr std::string_view SERVIZIO = "servizio";

inline constexpr std::size_t MAX_RIGHE_LOG = 500;

std::string_view classifica(std::string_view testo_errore);
std::string_view classifica(const std::exception& errore);

// Catalogue key of the toast that explains a category; `chiave_propria` is true when the user's
// own provider key is in use; `testo_errore` is the failure's text, which tells a used-up balance
// (status 402) from the other limits.
std::string_view chiave_messaggio(std::string_view categoria, bool chiave_propria,
                                  std::string_view testo_errore = {});

// "Type: message" for a failure (the type alone when the message is empty).
std::string descrivi(const std::exception& errore);

// Appends one entry, keeping the last MAX_RIGHE_LOG earlier lines. Never fails: a log that cannot
// be read or written simply loses the entry.
void registra(const std::filesystem::path& percorso_log, std::string_view categoria,
              std::string_view contesto, std::string_view dettaglio) noexcept;
void registra(const std::filesystem::path& percorso_log, std::string_view categoria,
              std::string_view contesto, const std::exception& errore) noexcept;

}  // namespace vocara::errori
