#pragma once
// Facts about the running system that the start-up needs.

#include <filesystem>
#include <string>

namespace vocara::platform {

// Full path of the program's executable.
std::filesystem::path percorso_eseguibile();

// Name of the user's interface locale, for example "de_AT.UTF-8" (Linux) or "de-AT" (Windows);
// empty when the system gives none.
std::string nome_locale_sistema();

}  // namespace vocara::platform
