#pragma once
// The sensor register bytes and LED initial values the controller loads from
// the first section at start-up (offsets 9..41). An engineer edit sends one
// byte to the mouse and leaves the working copy as it was read, so the
// shown section stays what the mouse reported until the next read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/device/connection.h"

namespace qmtr::engineer {

struct SensorRegister {
  std::size_t offset;
  std::string_view control;  // the edit that shows it
  std::string_view name;     // the register's name, for lists and qmtrctl
};

inline constexpr std::size_t kFirstSensorRegister = 9;
inline constexpr std::size_t kLastSensorRegister = 41;

// All 33, in offset order.
std::span<const SensorRegister> sensorRegisters();
const SensorRegister* findSensorRegister(std::size_t offset);

// The value the working copy holds.
std::uint8_t sensorRegisterValue(const image::ConfigurationImage& image, std::size_t offset);

// One byte with `WriteImageByte`. An offset outside 9..41 sends nothing
// (BadArgument); held-back edits (during a read) send nothing and succeed.
device::LinkResult writeSensorRegister(device::Connection& connection, std::size_t offset, std::uint8_t value);

// Two hexadecimal digits, as the edits take them ("FF", "7", "0a"); nothing
// for an empty or longer text or another character.
std::optional<std::uint8_t> parseHexByte(std::string_view text);

}  // namespace qmtr::engineer
