#pragma once
// The user's interface language on Windows, as a locale name ("de-AT"), from the language
// identifier of GetUserDefaultUILanguage and the system's identifier table.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vocara::windows::lingua {

struct Tabella {
  std::function<std::uint16_t()> lingua_interfaccia;  // GetUserDefaultUILanguage
  // LCIDToLocaleName; absent when the identifier is not in the system's table.
  std::function<std::optional<std::u16string>(std::uint32_t lcid)> nome_locale;
};

// The locale name; "en" when the identifier is missing from the table or anything fails.
std::string nome_locale_sistema(const Tabella& t) noexcept;

}  // namespace vocara::windows::lingua
