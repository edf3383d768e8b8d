#include "core/image/image_backups.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/common/atomic_file.h"

namespace qmtr::image {

namespace {

constexpr std::string_view kPrefix = "mouse-backup-";
constexpr std::string_view kExtension = ".bin";

std::string timestampedName(int sequence) {
  const auto now = std::chrono::system_clock::now();
  const auto seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char name[80];
  // The sequence keeps two backups of the same millisecond apart, in order.
  std::snprintf(name, sizeof name, "%s%s-%03d-%02d%s", kPrefix.data(), stamp, static_cast<int>(millis),
                sequence, kExtension.data());
  return name;
}

}  // namespace

ImageBackups::ImageBackups(std::filesystem::path folder, std::size_t keep)
    : folder_(std::move(folder)), keep_(std::max<std::size_t>(keep, 1)) {}

ImageBackups::Saved ImageBackups::save(const ImageBytes& image) {
  Saved saved;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  for (int sequence = 0;; ++sequence) {
    saved.path = folder_ / timestampedName(sequence);
    if (!std::filesystem::exists(saved.path, error) || sequence == 99) break;
  }
  if (auto failure = writeFileAtomically(saved.path, image)) {
    saved.error = std::move(*failure);
    return saved;
  }
  prune();
  return saved;
}

std::vector<std::filesystem::path> ImageBackups::list() const {
  std::vector<std::filesystem::path> backups;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const auto name = entry.path().filename().string();
    if (name.starts_with(kPrefix) && name.ends_with(kExtension)) backups.push_back(entry.path());
  }
  // The timestamp in the name sorts in time order.
  std::ranges::sort(backups, std::greater<>());
  return backups;
}

std::optional<std::filesystem::path> ImageBackups::latest() const {
  const auto backups = list();
  if (backups.empty()) return std::nullopt;
  return backups.front();
}

void ImageBackups::prune() const {
  const auto backups = list();
  std::error_code error;
  for (std::size_t i = keep_; i < backups.size(); ++i) std::filesystem::remove(backups[i], error);
}

}  // namespace qmtr::image
