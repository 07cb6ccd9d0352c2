#pragma once
// The interface is drawn in design units (the ideal window is 940 x 720 of them). One multiplier,
// decided by the appearance rules for the screen in use, turns them into pixels; every size,
// radius, padding and font size goes through `dp`, so a change of multiplier takes effect with the
// next construction of the content.

namespace vocara::gui {

double scala();
void imposta_scala(double moltiplicatore);
// Pixels for a length in design units, rounded, never below 1 for a positive length.
int dp(double unita);

}  // namespace vocara::gui
