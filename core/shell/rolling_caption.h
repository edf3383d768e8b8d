#pragma once
// The hovered button's caption scrolls one character per tick when text
// rolling is enabled: "Save" becomes "ave    S", then "ve    Sa", ...

#include <string>

namespace qmtr::shell {

class RollingCaption {
public:
  void start(std::string caption);
  // One tick of the 200 ms timer; returns the caption to show.
  const std::string& tick();
  const std::string& original() const { return original_; }

private:
  std::string original_;
  std::u32string rolling_;
  std::string shown_;
  int counter_ = 0;
};

}  // namespace qmtr::shell
