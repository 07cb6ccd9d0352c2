#pragma once
// The My account page: sign-in, sign-up and the signed-in account. Only its header for now.

#include "gui/pagine/pagina.h"

namespace vocara::gui {

class PaginaAccount : public Pagina {
  Q_OBJECT

 public:
  explicit PaginaAccount(QWidget* genitore);
};

}  // namespace vocara::gui
