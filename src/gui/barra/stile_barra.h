#pragma once

namespace vocara::gui {

// Adds the rules of the bar, its menus and the satellite to the application style sheet, so that
// a change of theme recolours them with everything else. Call before the sheet is applied.
void registra_stile_barra();

}  // namespace vocara::gui
