#include "gui/scala.h"

#include <algorithm>
#include <cmath>

namespace vocara::gui {

namespace {
double moltiplicatore_corrente = 1.0;
}

double scala() {
  return moltiplicatore_corrente;
}

void imposta_scala(double moltiplicatore) {
  if (std::isfinite(moltiplicatore) && moltiplicatore > 0) moltiplicatore_corrente = moltiplicatore;
}

int dp(double unita) {
  const int px = static_cast<int>(std::lround(unita * moltiplicatore_corrente));
  return unita > 0 ? std::max(px, 1) : px;
}

}  // namespace vocara::gui
