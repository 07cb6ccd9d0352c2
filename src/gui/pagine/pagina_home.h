#pragma once
// The Home page: greeting, the hotkey, the numbers of the user's dictations and the tips. Only its
// header for now.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaHome : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaHome(QWidget* genitore);
};

}  // namespace vocara::gui
