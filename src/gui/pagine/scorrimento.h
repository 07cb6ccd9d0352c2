#pragma once
// A page whose content scrolls when the window is shorter than it: the page's column holds a
// frameless scroll area, and what the page builds goes into the column returned here (a stretch
// after the content keeps it at the top).

class QVBoxLayout;

namespace vocara::gui {

class Pagina;

QVBoxLayout* colonna_scorrevole(Pagina* pagina);

}  // namespace vocara::gui
