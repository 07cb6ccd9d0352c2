#pragma once
// The program's resource files (logo images, design fonts) in its assets folder.

#include <filesystem>
#include <string_view>

namespace vocara::gui {

// The assets folder: next to the executable when the program is installed, else the source tree's
// assets folder of the build. `nome` may name a sub-path such as "fonts".
std::filesystem::path percorso_risorsa(std::string_view nome);
std::filesystem::path cartella_risorse();

}  // namespace vocara::gui
