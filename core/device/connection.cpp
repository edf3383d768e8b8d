/*
 * Drives the mouse on one Transport. poll finds it among the HID interfaces, opens it, and
 * identifies it with the DeviceInfo answer and the identity block. After that it reads the whole
 * image into the shared ConfigurationImage. Writes stay disabled until identification is accepted.
 * Flags such as suppressEdits_, awaitingReread_ and retryIdentification_ carry state between
 * polls; forgetDevice resets them. Repairs made at read time wait in unsentRepairs_ until
 * beforeSendingSections backs up the mouse's image.
 */
#include "core/device/connection.h"

#include <algorithm>
#include <thread>

namespace qmtr::device {

namespace {

using image::InterfaceType;

// An answer is accepted only with byte 0 among these states and byte 1 equal to the signature;
// byte 2 then selects the interface type.
constexpr std::uint8_t kAnswerSignature = 0x5A;
constexpr std::array<std::uint8_t, 5> kAcceptedStates{0x00, 0x80, 0x81, 0x82, 0x83};
constexpr std::uint8_t kAnswerI2C = 0xC0;
constexpr std::uint8_t kAnswerRV914 = 0x40;
constexpr std::array<std::uint8_t, 2> kRV914Marker{0x00, 0x1A};  // answer bytes 4 and 5
constexpr auto kFirstPollInterval = std::chrono::milliseconds(100);
constexpr auto kPollInterval = std::chrono::milliseconds(1500);
constexpr auto kBeforeReconnect = std::chrono::milliseconds(200);
constexpr auto kAfterReconnect = std::chrono::milliseconds(300);
// Indices into the user-section copy: absolute image offsets minus the section's start offset.
constexpr std::size_t kUserModeIndex = image::offset::kModeAndProfile - image::kUserSection.offset;
constexpr std::size_t kUserDpiIndex = image::offset::kCurrentDpiLevel - image::kUserSection.offset;

// Sets a bool for the lifetime of a scope and clears it on every way out, exceptions included.
class Flag {
public:
  explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
  ~Flag() { flag_ = false; }
  Flag(const Flag&) = delete;
  Flag& operator=(const Flag&) = delete;

private:
  bool& flag_;
};

}  // namespace

Connection::Connection(Transport& transport, image::ConfigurationImage& image, ConnectionConfig config)
    : transport_(transport), image_(image), config_(std::move(config)) {}

void Connection::sleep(std::chrono::milliseconds duration) const {
  if (config_.sleep) {
    config_.sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

std::chrono::milliseconds Connection::pollInterval() const {
  return everRead_ ? kPollInterval : kFirstPollInterval;
}

image::RepairContext Connection::repairContext() const {
  // The id bytes come from the first pair, high byte then low, e.g. vendor 0x1234 gives 0x12,
  // 0x34.
  const auto& ids = config_.deviceIdTable[0];
  return {deviceInterfaceType_, lighting_,
          {highByte(ids.vendorId), lowByte(ids.vendorId), highByte(ids.productId), lowByte(ids.productId)}};
}

image::ImageExpectations Connection::imageExpectations() const {
  const auto& ids = config_.deviceIdTable[0];
  // Before identification has set a type, the build's interface type is used.
  const auto type = deviceInterfaceType_ != InterfaceType::None ? deviceInterfaceType_ : config_.buildInterfaceType;
  return {type,
          {highByte(ids.vendorId), lowByte(ids.vendorId), highByte(ids.productId), lowByte(ids.productId)},
          config_.expectedIdentity,
          config_.reserveIdentity};
}

std::size_t Connection::identityOffset() const {
  // Only RV914 has its own identity offset; every other type, None included, uses the I2C offset.
  return deviceInterfaceType_ == InterfaceType::RV914 ? image::kIdentityRV914.offset
                                                      : image::kIdentityI2C.offset;
}

std::optional<HidInterfaceInfo> Connection::findMouse(
    const std::vector<HidInterfaceInfo>& interfaces) const {
  // Pairs are tried in table order and interfaces from the last enumerated back, so the first
  // usable pair wins. Within that pair, the last matching interface with the right feature report
  // length is taken.
  for (const auto& pair : config_.deviceIdTable) {
    if (!pair.usable()) continue;
    for (auto it = interfaces.rbegin(); it != interfaces.rend(); ++it) {
      const auto& info = *it;
      if (info.vendorId == pair.vendorId && info.productId == pair.productId &&
          info.featureReportLength == kFeatureReportLength) {
        return info;
      }
    }
  }
  return std::nullopt;
}

PollResult Connection::poll() {
  PollResult result;
  // A poll that starts while another is still running returns Nothing at once.
  if (polling_) return result;
  Flag polling(polling_);

  const auto interfaces = transport_.enumerateInterfaces();
  if (transport_.isOpen()) {
    // An open link whose physical id is no longer enumerated means the mouse is gone. While it
    // stays, a poll only repeats identification when an earlier one asked for a retry.
    const bool stillThere = std::ranges::any_of(
        interfaces, [&](const HidInterfaceInfo& info) { return info.physicalId == openedPhysicalId_; });
    if (!stillThere) {
      transport_.closeLink();
      forgetDevice();
      result.event = PollEvent::MouseRemoved;
    } else if (retryIdentification_) {
      result.event = PollEvent::MouseFound;
      result.identification = identifyAndRead();
    }
    return result;
  }

  // With no matching interface present, an old open error is cleared so it is no longer reported.
  if (!findMouse(interfaces)) {
    openError_ = {};
    return result;
  }
  for (const auto& pair : config_.deviceIdTable) {
    if (!pair.usable()) continue;
    if (openPair(pair)) {
      result.event = PollEvent::MouseFound;
      result.identification = identifyAndRead();
      return result;
    }
    // A pair that fails to open resets the type and state before the next pair is tried, and tells
    // noDevice.
    forgetDevice();
  }
  return result;
}

bool Connection::openPair(const DeviceIdPair& pair) {
  if (!transport_.OpenDevice(pair.vendorId, pair.productId)) {
    // An open failure with an empty message keeps the error from an earlier attempt.
    if (!transport_.openError().message.empty()) openError_ = transport_.openError();
    return false;
  }
  openError_ = {};
  transport_.setWritesAllowed(false);
  openedPhysicalId_ = transport_.linkState().physicalId;
  return true;
}

bool Connection::identityAccepted(const std::array<std::uint8_t, 2>& identity) const {
  // Accepted when the identity equals the expected pair or the reserve pair. The reserve pair
  // holds ints, so it is compared byte by byte.
  const bool expected = identity == config_.expectedIdentity;
  const bool reserve = identity[0] == config_.reserveIdentity[0] && identity[1] == config_.reserveIdentity[1];
  return expected || reserve;
}

IdentifyResult Connection::identifyAndRead() {
  auto result = identify();
  if (result.outcome == Identification::Accepted) result.read = readImage();
  return result;
}

bool Connection::openMouse() {
  openError_ = {};
  return std::ranges::any_of(config_.deviceIdTable,
                             [this](const DeviceIdPair& pair) { return pair.usable() && openPair(pair); });
}

IdentifyResult Connection::identify() {
  IdentifyResult result;
  retryIdentification_ = false;
  // Writes are turned off first, so a mouse that is refused or cannot be read is never written.
  transport_.setWritesAllowed(false);
  result.link = transport_.SendCommand(Command::DeviceInfo, 0, 0, 0, 0);
  if (!result.link) {
    result.outcome = Identification::NoAnswer;
    return result;
  }
  const auto answer = transport_.ReadAnswer();
  result.answer = answer.bytes;
  if (!answer.result) {
    // A lost answer says nothing about what the device is: ask again later.
    result.link = answer.result;
    result.outcome = Identification::TransferFailed;
    retryIdentification_ = true;
    return result;
  }
  const auto& bytes = answer.bytes;
  if (std::ranges::find(kAcceptedStates, bytes[0]) == kAcceptedStates.end() ||
      bytes[1] != kAnswerSignature) {
    result.outcome = Identification::NoSignature;
    return result;
  }
  const auto build = config_.buildInterfaceType;
  if (bytes[2] == kAnswerI2C) {
    deviceInterfaceType_ = result.reportedType = InterfaceType::I2C;
    // A type the build cannot use shows the offline image and stops before the identity block is
    // read; a None build lets either type through.
    if (build == InterfaceType::Flash || build == InterfaceType::RV914) {
      result.outcome = Identification::WrongType;
      showOfflineImage();
      return result;
    }
  } else if (bytes[2] == kAnswerRV914) {
    deviceInterfaceType_ = result.reportedType = InterfaceType::RV914;
    if (build == InterfaceType::I2C || build == InterfaceType::Flash) {
      result.outcome = Identification::WrongType;
      showOfflineImage();
      return result;
    }
    if (bytes[4] != kRV914Marker[0] || bytes[5] != kRV914Marker[1]) {
      result.outcome = Identification::UnknownInterface;
      return result;
    }
  } else {
    result.outcome = Identification::UnknownInterface;
    return result;
  }

  // The block is sized for the I2C identity and read at the type's offset; only its first two
  // bytes are compared.
  std::array<std::uint8_t, image::kIdentityI2C.size> block{};
  result.link = transport_.ReadImageRange(identityOffset(), block, false);
  if (!result.link) {
    // Unread bytes arrive as 0xFF, which would pass for the expected identity.
    result.outcome = Identification::TransferFailed;
    retryIdentification_ = true;
    return result;
  }
  result.identity = {block[0], block[1]};
  if (!identityAccepted(result.identity)) {
    result.outcome = Identification::IdentityRefused;
    return result;
  }
  result.outcome = Identification::Accepted;
  // Accepted is the only outcome here that turns writes on.
  transport_.setWritesAllowed(true);
  return result;
}

ReadOutcome Connection::readImage() {
  ReadOutcome outcome;
  // Edits are held back while the copies are rewritten, and EndNotice tells longOperation false on
  // every return.
  suppressEdits_ = true;
  longOperation_.notify(true);
  struct EndNotice {
    image::Notifier<bool>& notifier;
    ~EndNotice() { notifier.notify(false); }
  } endNotice{longOperation_};
  // The reported interface type is kept: repairs and offsets depend on it.
  auto buffer = image_.dataBuf;
  outcome.link = transport_.ReadImageRange(0, buffer, true);
  if (!outcome.link) {
    // Nothing derived from a partial read may reach the copies, or a later
    // section write would overwrite the mouse with repair templates.
    retryIdentification_ = true;
    suppressEdits_ = false;
    return outcome;
  }
  image_.dataBuf = buffer;
  // The sections SplitImage rebuilt stay recorded as unsent until beforeSendingSections backs them
  // up.
  outcome.repairs = image_.SplitImage(repairContext());
  unsentRepairs_ = outcome.repairs;
  // The DPI level is the low three bits, 0 to 7. A mode low nibble of 1 means profile 2 and
  // anything else profile 1, e.g. 0x21 gives profile 2.
  currentDpiLevel_ = image_.user[kUserDpiIndex] & 0x07;
  activeProfile_ = (image_.user[kUserModeIndex] & 0x0F) == 1 ? 2 : 1;
  image_.DataBufToUI();
  // everRead_ is never cleared here, so the poll interval stays at 1500 ms after the first good
  // read.
  imageRead_ = everRead_ = true;
  awaitingReread_ = false;
  offlineView_ = false;
  suppressEdits_ = false;
  return outcome;
}

LinkResult Connection::requestReconnect() {
  // suppressEdits_ outlasts this call: awaitingReread_ keeps LongOperationScope from clearing it,
  // until readImage or forgetDevice does.
  suppressEdits_ = true;
  awaitingReread_ = true;
  sleep(kBeforeReconnect);
  const auto result = transport_.SendCommand(Command::Reconnect, 0, 0, 0, 0);
  // The mouse re-enumerates; the next poll opens and reads it afresh.
  transport_.closeLink();
  openedPhysicalId_.clear();
  imageRead_ = false;
  sleep(kAfterReconnect);
  return result;
}

void Connection::forgetDevice() {
  transport_.closeLink();
  openedPhysicalId_.clear();
  offlineView_ = false;
  imageRead_ = false;
  retryIdentification_ = false;
  unsentRepairs_ = {};
  // An operation that was waiting for the re-read will never see it.
  suppressEdits_ = false;
  awaitingReread_ = false;
  deviceInterfaceType_ = InterfaceType::None;
  lighting_.ledType = image::LedType::RGB;
  noDevice_.notify();
}

void Connection::showOfflineImage() {
  suppressEdits_ = true;
  // Without an offline image, or for a build type with no image, dataBuf keeps what it held and
  // only the UI is refreshed from it.
  if (config_.offlineImage && image::hasImage(config_.buildInterfaceType)) {
    image_.dataBuf = *config_.offlineImage;
    image_.SplitImage(repairContext());
  }
  suppressEdits_ = false;
  image_.DataBufToUI();
  offlineView_ = true;
  activeProfile_ = 1;
  unsentRepairs_ = {};
}

std::string describe(const RepairNotice& notice) {
  std::string names;
  // Joins the repaired sections' names with commas, e.g. vendor and profile 2 give "the vendor
  // section, profile 2 did not pass...".
  const auto add = [&names](bool repaired, std::string_view name) {
    if (!repaired) return;
    if (!names.empty()) names += ", ";
    names += name;
  };
  add(notice.sections.vendor, "the vendor section");
  add(notice.sections.user, "the user section");
  add(notice.sections.profile1, "profile 1");
  add(notice.sections.profile2, "profile 2");
  return names + " did not pass its check and was replaced by the template; the mouse's previous image is kept in " +
         notice.backup.string();
}

LinkResult Connection::beforeSendingSections(const image::SectionRepairs& sections) {
  // Only sections both being sent and still repaired-but-unsent count. E.g. sending user and
  // profile 1 with only profile 1 repaired backs up for profile 1 alone.
  const image::SectionRepairs affected{sections.vendor && unsentRepairs_.vendor, sections.user && unsentRepairs_.user,
                                       sections.profile1 && unsentRepairs_.profile1,
                                       sections.profile2 && unsentRepairs_.profile2};
  if (!affected.any()) return LinkResult::ok();
  // `dataBuf` still holds the bytes as the mouse gave them: repairs touch only the copies.
  const auto backup = backupKeeper_ ? backupKeeper_(image_.dataBuf) : std::nullopt;
  // Without a keeper or a kept backup the repairs stay unsent, so the next send asks again.
  if (!backup) return LinkError::NoBackup;
  if (affected.vendor) unsentRepairs_.vendor = false;
  if (affected.user) unsentRepairs_.user = false;
  if (affected.profile1) unsentRepairs_.profile1 = false;
  if (affected.profile2) unsentRepairs_.profile2 = false;
  repairSent_.notify(RepairNotice{affected, *backup});
  return LinkResult::ok();
}

LinkResult Connection::readCurrentDpiLevel() {
  // With no image for this interface type nothing is read and a default LinkResult is returned.
  if (!image::hasImage(deviceInterfaceType_)) return {};
  std::array<std::uint8_t, 1> level{};
  const auto result = transport_.ReadImageRange(image::offset::kCurrentDpiLevel, level, false);
  // A level above 7 is not taken, though the read's result is still returned.
  if (result && level[0] <= 7) {
    currentDpiLevel_ = level[0];
    image_.user[kUserDpiIndex] = level[0];
    liveStatusChanged_.notify();
  }
  return result;
}

LinkResult Connection::readActiveProfile() {
  if (!image::hasImage(deviceInterfaceType_)) return {};
  std::array<std::uint8_t, 1> mode{};
  const auto result = transport_.ReadImageRange(image::offset::kModeAndProfile, mode, false);
  // Only a successful read whose low nibble is 0 or 1 is taken, stored as profile 1 or 2.
  const auto profile = mode[0] & 0x0F;
  if (result && profile <= 1) {
    activeProfile_ = profile + 1;
    image_.user[kUserModeIndex] = mode[0];
    liveStatusChanged_.notify();
  }
  return result;
}

LinkResult Connection::readUserSection() {
  image::UserSection live{};
  const auto result = transport_.ReadImageShort(image::kUserSection.offset, live);
  // The user copy is replaced only on success; a failed read leaves it unchanged.
  if (result) image_.user = live;
  return result;
}

}  // namespace qmtr::device
