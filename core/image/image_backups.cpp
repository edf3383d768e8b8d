#include "core/image/image_backups.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>

#include "core/common/atomic_file.h"
#include "core/common/file_lock.h"

namespace qmtr::image {

namespace {

constexpr std::string_view kPrefix = "mouse-backup-";
constexpr std::string_view kExtension = ".bin";
// Two programs backing up the same mouse wait this long for each other's
// save and prune; the saves themselves never need the lock.
constexpr std::chrono::seconds kLockPatience{3};
// Suffixes tried for one millisecond before giving up.
constexpr int kSequences = 100;

using TimePoint = std::chrono::system_clock::time_point;

std::string nameFor(TimePoint when, int sequence) {
  const auto seconds = std::chrono::system_clock::to_time_t(when);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  char name[80];
  // The sequence keeps two backups of the same millisecond apart, in order.
  std::snprintf(name, sizeof name, "%s%sZ-%03d-%02d%s", kPrefix.data(), stamp, static_cast<int>(millis), sequence,
                kExtension.data());
  return name;
}

struct Dated {
  std::filesystem::path path;
  std::optional<TimePoint> when;  // nothing for a name that tells no time
  int sequence = 0;
  std::string day;                // YYYYMMDD in UTC
};

// Reads the time back from a name, UTC ("...-HHMMSSZ-mmm-NN") or, from
// earlier versions, local time ("...-HHMMSS-mmm-NN").
std::optional<std::pair<TimePoint, int>> timeOfName(std::string_view name) {
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kExtension.size());
  const std::string text(name);
  std::tm parts{};
  int millis = 0, sequence = 0, consumed = 0;
  if (std::sscanf(text.c_str(), "%4d%2d%2d-%2d%2d%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                  &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
      consumed != 15) {
    return std::nullopt;
  }
  const bool utc = text.size() > 15 && text[15] == 'Z';
  int tail = 0;
  if (std::sscanf(text.c_str() + 15 + (utc ? 1 : 0), "-%3d-%2d%n", &millis, &sequence, &tail) != 2 ||
      static_cast<std::size_t>(15 + (utc ? 1 : 0) + tail) != text.size()) {
    return std::nullopt;
  }
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  parts.tm_isdst = -1;
  const std::time_t seconds = utc ? ::timegm(&parts) : std::mktime(&parts);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return std::pair{std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millis), sequence};
}

std::string utcDay(TimePoint when) {
  const auto seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char day[16];
  std::strftime(day, sizeof day, "%Y%m%d", &utc);
  return day;
}

// Newest first; names that tell no time last, so they are never taken for
// the newest backup.
std::vector<Dated> datedBackups(const std::filesystem::path& folder) {
  std::vector<Dated> backups;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const auto name = entry.path().filename().string();
    if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) continue;
    Dated dated{entry.path(), std::nullopt, 0, {}};
    if (const auto time = timeOfName(name)) {
      dated.when = time->first;
      dated.sequence = time->second;
      dated.day = utcDay(time->first);
    }
    backups.push_back(std::move(dated));
  }
  std::ranges::sort(backups, [](const Dated& a, const Dated& b) {
    const auto key = [](const Dated& d) {
      return std::tuple(d.when.has_value(), d.when.value_or(TimePoint{}), d.sequence, d.path.filename().string());
    };
    return key(a) > key(b);
  });
  return backups;
}

}  // namespace

ImageBackups::ImageBackups(std::filesystem::path folder, std::size_t keep, Clock clock)
    : folder_(std::move(folder)), keep_(std::max<std::size_t>(keep, 1)), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

ImageBackups::Saved ImageBackups::save(const ImageBytes& image) {
  Saved saved;
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  // Without the lock the backup is still saved (the exclusive create keeps
  // it from any other); only the pruning waits for another time.
  const auto lock = lockPath(folder_, kLockPatience);
  const auto when = clock_();
  for (int sequence = 0; sequence < kSequences; ++sequence) {
    saved.path = folder_ / nameFor(when, sequence);
    auto written = writeNewFile(saved.path, image);
    if (written.error.empty()) {
      if (lock.ok()) prune(saved.path);
      return saved;
    }
    if (!written.existed) {
      saved.error = std::move(written.error);
      return saved;
    }
  }
  saved.error = "cannot find a free backup name in " + folder_.string() + " for " + nameFor(when, 0);
  return saved;
}

std::vector<std::filesystem::path> ImageBackups::list() const {
  std::vector<std::filesystem::path> paths;
  for (auto& backup : datedBackups(folder_)) paths.push_back(std::move(backup.path));
  return paths;
}

std::optional<std::filesystem::path> ImageBackups::latest() const {
  const auto backups = list();
  if (backups.empty()) return std::nullopt;
  return backups.front();
}

void ImageBackups::prune(const std::filesystem::path& justSaved) const {
  const auto backups = datedBackups(folder_);
  // Newest first, so the last one seen of a day is that day's oldest.
  std::map<std::string, std::size_t> oldestOfDay;
  for (std::size_t i = 0; i < backups.size(); ++i) {
    if (backups[i].when) oldestOfDay[backups[i].day] = i;
  }
  std::error_code error;
  for (std::size_t i = keep_; i < backups.size(); ++i) {
    const auto& backup = backups[i];
    if (!backup.when) continue;  // not named by us: not ours to remove
    if (oldestOfDay[backup.day] == i) continue;
    if (backup.path == justSaved) continue;
    std::filesystem::remove(backup.path, error);
  }
}

}  // namespace qmtr::image
