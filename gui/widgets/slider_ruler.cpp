/*
 * Walks the stops in order until x falls in one; x=250, step 100, start 0 gives 200.
 */
#include "gui/widgets/slider_ruler.h"

namespace qmtr::gui {

int rulerStepValue(int x, int count, int step, int start) {
  int i = 0;
  while (i < count && start < x) {
    if (start + i * step < x && x <= start + (i + 1) * step) break;
    ++i;
  }
  return i * kSliderUnit;
}

}  // namespace qmtr::gui
