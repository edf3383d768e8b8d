#pragma once
// A minimal observer list: pages subscribe to "the image changed" without the
// image knowing who they are.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qmtr::image {

template <typename... Args>
class Notifier {
public:
  using Callback = std::function<void(Args...)>;

  // The subscription lasts as long as the returned token.
  [[nodiscard]] std::shared_ptr<void> subscribe(Callback callback) {
    auto entry = std::make_shared<Callback>(std::move(callback));
    callbacks_.push_back(entry);
    return entry;
  }

  void notify(Args... args) {
    std::erase_if(callbacks_, [](const auto& weak) { return weak.expired(); });
    const auto snapshot = callbacks_;  // a callback may subscribe others
    for (const auto& weak : snapshot) {
      if (const auto callback = weak.lock()) (*callback)(args...);
    }
  }

private:
  std::vector<std::weak_ptr<Callback>> callbacks_;
};

}  // namespace qmtr::image
