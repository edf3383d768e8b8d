#pragma once
// While no mouse is found the veil offers the setup check: what keeps the
// mouse from this program (no udev rule, no access, another program holding
// it), each problem with its fix, in the chosen language.

#include <QPushButton>
#include <optional>

#include "core/device/connection.h"
#include "core/device/setup_doctor.h"

namespace qmtr::gui {

// The diagnosis as the window words it: one line per finding, its fix below.
QString setupCheckText(const device::Diagnosis& diagnosis);

class SetupCheckButton : public QPushButton {
  Q_OBJECT
public:
  explicit SetupCheckButton(QWidget* veil);

  // The id pair the program looks for ("1209:0001").
  void setIdPair(const QString& idPair);
  void retranslate(const QFont& font);

private:
  void runCheck();

  std::optional<device::DeviceIdPair> ids_;
};

}  // namespace qmtr::gui
