#pragma once
// Long transfers keep the window alive: before each piece the transport asks
// the window to show its busy window and paint. qmtrctl and the tests pass a
// NoBusyIndicator.

namespace qmtr::device {

class BusyIndicator {
public:
  virtual ~BusyIndicator() = default;
  virtual void showBusy() = 0;  // show (or keep showing) and let the window paint
  virtual void hideBusy() = 0;
};

class NoBusyIndicator final : public BusyIndicator {
public:
  void showBusy() override {}
  void hideBusy() override {}
};

}  // namespace qmtr::device
