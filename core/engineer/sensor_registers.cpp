/*
 * Holds the fixed table of sensor registers, each with its offset, edit name and display name, and
 * the single-byte write path for them. Lookups go through the table by offset, so
 * writeSensorRegister refuses an unknown offset before it checks for held-back edits or touches
 * the link. Shown values come from the working copy's vendor section, which the write does not
 * update.
 */
#include "core/engineer/sensor_registers.h"

#include "core/engineer/hex_text.h"

#include <algorithm>
#include <array>

namespace qmtr::engineer {

namespace {

// The size follows from the range constants, 41 - 9 + 1 = 33 entries, listed in ascending offset
// order, which is the order sensorRegisters hands out.
constexpr std::array<SensorRegister, kLastSensorRegister - kFirstSensorRegister + 1> kRegisters{{
    {9, "edt_Avg_lb_lq", "Avg_lb_lq"},
    {10, "edt_Avg_hb_lq", "Avg_hb_lq"},
    {11, "edt_Avg_tg_lq", "Avg_tg_lq"},
    {12, "edt_Avg_lb", "Avg_lb"},
    {13, "edt_Avg_hb", "Avg_hb"},
    {14, "edt_Avg_tg", "Avg_tg"},
    {15, "edt_MiscBitCfg", "MiscBitCfg"},
    {16, "edt_HSqDcrDiv_LSqDcrDiv", "HSqDcrDiv_LSqDcrDiv"},
    {17, "edt_LfBpsShlThr", "LfBpsShlThr"},
    {18, "edt_LfHfsqThr", "LfHfsqThr"},
    {19, "edt_CrpThrGain1Sql", "CrpThrGain1Sql"},
    {20, "edt_CrpThrGain1Sqh", "CrpThrGain1Sqh"},
    {21, "edt_CrpThrGain2Sql", "CrpThrGain2Sql"},
    {22, "edt_CrpThrGain2Sqh", "CrpThrGain2Sqh"},
    {23, "edt_CrpThrGain4Sql", "CrpThrGain4Sql"},
    {24, "edt_CrpThrGain4Sqh", "CrpThrGain4Sqh"},
    {25, "edt_CrpThrGain8Sqx", "CrpThrGain8Sqx"},
    {26, "edt_BpGainThr_LandThrWeight", "BpGainThr_LandThrWeight"},
    {27, "edt_CrpCntThr_LftBpsGainThr", "CrpCntThr_LftBpsGainThr"},
    {28, "edt_HsqCorBit_LsqCorBit", "HsqCorBit_LsqCorBit"},
    {29, "edt_LftCorBitAvgThr", "LftCorBitAvgThr"},
    {30, "edt_SubpixCorBit_MaxGain", "SubpixCorBit_MaxGain"},
    {31, "edt_MaxShut", "MaxShut"},
    {32, "edt_LandCntThr", "LandCntThr"},
    {33, "edt_LiftCntThr", "LiftCntThr"},
    {34, "edt_CorBitHfsqThr", "CorBitHfsqThr"},
    {35, "edt_illumXledAvgThr", "illumXledAvgThr"},
    {36, "edt_BpHfsqThr", "BpHfsqThr"},
    {37, "edt_HgLsqCorBit_LgLsqCorBit", "HgLsqCorBit_LgLsqCorBit"},
    {38, "edt_HgLsqThr", "HgLsqThr"},
    {39, "edt_Misc_G8CorBit", "Misc_G8CorBit"},
    {40, "edt_LEDInit0", "LEDInit0"},
    {41, "edt_LEDInit1", "LEDInit1"},
}};

}  // namespace

std::span<const SensorRegister> sensorRegisters() { return kRegisters; }

const SensorRegister* findSensorRegister(std::size_t offset) {
  // Linear search on the offset field; nullptr means the offset is not one of the 33 registers.
  const auto found = std::ranges::find(kRegisters, offset, &SensorRegister::offset);
  return found == kRegisters.end() ? nullptr : &*found;
}

std::uint8_t sensorRegisterValue(const image::ConfigurationImage& image, std::size_t offset) {
  // An offset past the vendor section reads as 0 rather than indexing out of range.
  return offset < image.vendor.size() ? image.vendor[offset] : 0;
}

device::LinkResult writeSensorRegister(device::Connection& connection, std::size_t offset, std::uint8_t value) {
  // The range check comes first, so a bad offset gives BadArgument even while edits are held back.
  if (!findSensorRegister(offset)) return device::LinkError::BadArgument;
  if (connection.suppressEdits()) return device::LinkResult::ok();
  const std::array<std::uint8_t, 1> bytes{value};
  // The register's section offset is used directly as the image offset of the one byte sent.
  return connection.transport().WriteImageByte(offset, bytes);
}

std::optional<std::uint8_t> parseHexByte(std::string_view text) {
  // At most two digits keep the value within 0xFF, so the narrowing cast loses nothing: "0a" gives
  // 10 and "FF" gives 255.
  const auto value = parseHexDigits(text, 1, 2);
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

}  // namespace qmtr::engineer
