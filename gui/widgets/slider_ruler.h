#pragma once
// The arithmetic every settings slider snaps with: a slider's value counts
// 100 per stop, and a click or release x pixels along its ruler falls into
// the stop whose catch area holds it.

namespace qmtr::gui {

inline constexpr int kSliderUnit = 100;  // slider value of one ruler stop

// The ruler stop x falls in, times 100. Stops are `step` pixels wide and stop
// i covers (start + i*step, start + (i+1)*step]; x at or before `start`
// gives 0, x past the last stop gives count*100.
int rulerStepValue(int x, int count, int step, int start);

}  // namespace qmtr::gui
