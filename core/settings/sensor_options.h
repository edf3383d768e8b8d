#pragma once
// The option combos of the engineer page, the report rate of the advanced
// page and the button-effect switch: what each shows after a read, and the
// change handlers that write the byte.

#include <array>
#include <optional>

#include "core/device/connection.h"
#include "core/settings/option_table.h"

namespace qmtr::settings {

// Which LED key status the key page refreshes after a package change.
enum class LedKeyStatus { ATech, RGB };

struct OptionChange {
  device::LinkResult link;
  std::optional<LedKeyStatus> ledKeyStatus;  // set by a package change
};

class SensorOptions {
public:
  explicit SensorOptions(device::Connection& connection);

  // Every combo from bytes 4..8 and 167; the package choice goes to the
  // connection's lighting, which section repair reads.
  void load();
  // The item a combo shows, -1 for none.
  int shownItem(const OptionField& field) const;
  int buttonEffectItem() const { return shownItem(buttonEffectField()); }

  // Shows an item without writing (a lighting type change picks the package).
  void showItem(const OptionField& field, int item) { shown_.at(rowOf(field)) = item; }

  // The handler of one combo (not the report rate, which reconnects; see ReportRate).
  OptionChange change(const OptionField& field, int item);

private:
  std::size_t rowOf(const OptionField& field) const;

  device::Connection& connection_;
  std::array<int, 32> shown_{};
};

struct ReportRateChange {
  device::LinkResult write;
  bool reconnected = false;      // the rate changed, so the mouse was asked to re-enumerate
  device::LinkResult reconnect;  // the reconnect request's own result
};

inline constexpr std::array<int, 4> kReportRates{125, 250, 500, 1000};

class ReportRate {
public:
  explicit ReportRate(device::Connection& connection);

  // From bits 5-4 of byte 4: the shown choice and the remembered rate.
  void load();
  // The mouse is gone: no rate is remembered.
  void forget();

  int rememberedRate() const { return rememberedRate_; }  // 0 when no mouse
  // The rate held, as its place 1..4 in `kReportRates`; 0 none.
  int userChoice() const { return userChoice_; }
  // The same place counted from 0; -1 none.
  int comboIndex() const { return comboIndex_; }

  // One of `kReportRates`, in reports per second; any other is refused.
  ReportRateChange setReportRate(int hz);

private:

  device::Connection& connection_;
  int rememberedRate_ = 0;
  int userChoice_ = 0;
  int comboIndex_ = -1;
};

}  // namespace qmtr::settings
