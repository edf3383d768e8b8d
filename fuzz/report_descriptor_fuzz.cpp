// Report descriptors come from whatever device is plugged in; the parser
// must survive any bytes and keep its promises about them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/device/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qmtr::device;
  const DescriptorParseResult result = parseReportDescriptor(std::span(data, size));

  const ReportLengths& lengths = result.lengths;
  const bool inRange = lengths.input <= kMaxReportByteLength &&
                       lengths.output <= kMaxReportByteLength &&
                       lengths.feature <= kMaxReportByteLength;
  const bool failedCleanly = result.ok() || (lengths.input == 0 && lengths.output == 0 &&
                                             lengths.feature == 0 && result.errorOffset <= size);
  if (!inRange || !failedCleanly || describe(result.error).empty()) std::abort();
  return 0;
}
