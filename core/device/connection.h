#pragma once
// Finding the mouse, identifying it, reading its image and keeping the live
// state in step. The window (or qmtrctl) drives it from its poll timer and
// acts on the outcomes it returns: the decisions live here, the dialogs there.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/device/transport.h"
#include "core/image/configuration_image.h"
#include "core/image/image_check.h"
#include "core/image/interface_type.h"

namespace qmtr::device {

struct DeviceIdPair {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  bool usable() const { return vendorId != 0 && productId != 0; }
};

struct ConnectionConfig {
  std::array<DeviceIdPair, 2> deviceIdTable{};          // pair 2 stays zero unless a build needs it
  image::InterfaceType buildInterfaceType = image::InterfaceType::I2C;
  std::array<std::uint8_t, 2> expectedIdentity{0xFF, 0xFF};
  std::array<int, 2> reserveIdentity{0, 0};             // `Rev_Manu_ID`, `Rev_Pro_ID`
  std::optional<image::ImageBytes> offlineImage;        // default image 1, shown with no mouse
  // Waits the protocol needs around a reconnect; tests pass a no-op.
  std::function<void(std::chrono::milliseconds)> sleep;
};

enum class Identification {
  Accepted,         // identity matched; the image was read (see ReadOutcome)
  NoAnswer,         // command 13 could not be sent
  NoSignature,      // the answer is not this controller's: left open but unread
  UnknownInterface, // an interface code this program does not know: left open but unread
  WrongType,        // the controller's interface does not match the build: "Str102"
  IdentityRefused,  // manufacturer or product id not accepted: "Str107"
  TransferFailed,   // the identity block could not be read; tried again at the next poll
};

struct ReadOutcome {
  LinkResult link;               // failed: nothing of the image was taken
  image::SectionRepairs repairs; // sections rebuilt from templates
};

struct IdentifyResult {
  Identification outcome = Identification::NoAnswer;
  image::InterfaceType reportedType = image::InterfaceType::None;
  Payload answer{};
  std::array<std::uint8_t, 2> identity{};
  LinkResult link;
  std::optional<ReadOutcome> read;  // the whole-image read that follows acceptance
};

enum class PollEvent { Nothing, MouseRemoved, MouseFound };

// Sections that failed their check at the last read were rebuilt from their
// templates in memory only. The first write that sends such a section keeps
// the mouse's image as read in a backup and says so.
struct RepairNotice {
  image::SectionRepairs sections;
  std::filesystem::path backup;
};
std::string describe(const RepairNotice& notice);

// Keeps an image as a backup; the backup's path, or nothing when none could be kept.
using BackupKeeper = std::function<std::optional<std::filesystem::path>(const image::ImageBytes&)>;

struct PollResult {
  PollEvent event = PollEvent::Nothing;
  std::optional<IdentifyResult> identification;
};

class Connection {
public:
  Connection(Transport& transport, image::ConfigurationImage& image, ConnectionConfig config);

  // One poll of the device timer: follows the mouse's own interface, so other
  // devices coming and going change nothing.
  PollResult poll();
  // Identifies the opened mouse and, when it is accepted, reads it whole.
  IdentifyResult identifyAndRead();
  // Opens the mouse (first usable id pair that is present) without reading it.
  bool openMouse();
  // Why the mouse was found but could not be opened at the last attempt
  // (another program has it, permissions); empty otherwise.
  const OpenError& openError() const { return openError_; }
  // Command 13 and the identity block only; nothing else is read.
  IdentifyResult identify();
  // The whole image into the working copies; edits are held back meanwhile.
  ReadOutcome readImage();
  // Asks the mouse to re-enumerate and closes the link; the next poll opens
  // and reads it afresh. Edits stay held back until then.
  LinkResult requestReconnect();
  // The mouse is gone (or could not be taken): closes the link and drops
  // everything known about it; `noDevice` is told.
  void forgetDevice();
  void showOfflineImage();  // the built-in default image with no mouse

  // Call before sending whole sections: a section among them that the mouse
  // still holds broken is backed up and announced first (`repairSent`). Not
  // ok: no backup could be kept, and nothing may be sent.
  LinkResult beforeSendingSections(const image::SectionRepairs& sections);
  void setBackupKeeper(BackupKeeper keeper) { backupKeeper_ = std::move(keeper); }
  const image::SectionRepairs& unsentRepairs() const { return unsentRepairs_; }
  // A whole-image write replaced every section.
  void forgetUnsentRepairs() { unsentRepairs_ = {}; }
  image::Notifier<const RepairNotice&>& repairSent() { return repairSent_; }

  // Live state re-read after the mouse's own buttons were used.
  LinkResult readCurrentDpiLevel();
  LinkResult readActiveProfile();
  // The whole user section, after a profile switch changed it in the mouse.
  LinkResult readUserSection();

  // 100 ms until the first successful read, 1500 ms afterwards.
  std::chrono::milliseconds pollInterval() const;

  const ConnectionConfig& config() const { return config_; }
  Transport& transport() { return transport_; }
  image::ConfigurationImage& image() { return image_; }
  image::InterfaceType deviceInterfaceType() const { return deviceInterfaceType_; }
  bool isOpen() const { return transport_.isOpen(); }
  bool imageRead() const { return imageRead_; }
  bool offlineView() const { return offlineView_; }
  bool suppressEdits() const { return suppressEdits_; }
  // After a reconnect request, until the mouse is read again or is gone.
  bool awaitingReread() const { return awaitingReread_; }
  void setSuppressEdits(bool suppress) { suppressEdits_ = suppress; }
  int currentDpiLevel() const { return currentDpiLevel_; }
  int activeProfile() const { return activeProfile_; }  // 1 or 2
  image::LightingKind& lighting() { return lighting_; }
  image::RepairContext repairContext() const;
  // What a whole image must hold for this mouse to accept it afterwards.
  image::ImageExpectations imageExpectations() const;
  // The next poll identifies and reads the mouse again (after a write that
  // stopped part-way, to show what the mouse now holds).
  void rereadAtNextPoll() { retryIdentification_ = true; }
  std::size_t identityOffset() const;

  // Told when the mouse is forgotten (the remembered report rate and the like reset).
  image::Notifier<>& noDevice() { return noDevice_; }
  // true before and false after a whole-image read, so the window can lock
  // itself and show its busy window around it.
  image::Notifier<bool>& longOperation() { return longOperation_; }
  // Told after a live re-read changed the shown DPI level or profile.
  image::Notifier<>& liveStatusChanged() { return liveStatusChanged_; }

private:
  std::optional<HidInterfaceInfo> findMouse(const std::vector<HidInterfaceInfo>& interfaces) const;
  bool openPair(const DeviceIdPair& pair);
  bool identityAccepted(const std::array<std::uint8_t, 2>& identity) const;
  void sleep(std::chrono::milliseconds duration) const;

  Transport& transport_;
  image::ConfigurationImage& image_;
  ConnectionConfig config_;

  bool polling_ = false;
  bool imageRead_ = false;
  bool everRead_ = false;
  bool retryIdentification_ = false;
  bool offlineView_ = false;
  bool suppressEdits_ = false;
  bool awaitingReread_ = false;
  image::InterfaceType deviceInterfaceType_ = image::InterfaceType::None;
  image::LightingKind lighting_;
  int currentDpiLevel_ = 0;
  int activeProfile_ = 1;
  std::string openedPhysicalId_;
  OpenError openError_;
  image::SectionRepairs unsentRepairs_;
  BackupKeeper backupKeeper_;
  image::Notifier<const RepairNotice&> repairSent_;
  image::Notifier<> noDevice_;
  image::Notifier<> liveStatusChanged_;
  image::Notifier<bool> longOperation_;
};

// Around an operation that replaces much of the mouse's state: the edit
// handlers stay quiet and the window is told to lock itself. After a
// reconnect both stay so until the re-read.
class LongOperationScope {
public:
  explicit LongOperationScope(Connection& connection) : connection_(connection) {
    connection_.setSuppressEdits(true);
    connection_.longOperation().notify(true);
  }
  ~LongOperationScope() {
    connection_.longOperation().notify(false);
    if (!connection_.awaitingReread()) connection_.setSuppressEdits(false);
  }
  LongOperationScope(const LongOperationScope&) = delete;
  LongOperationScope& operator=(const LongOperationScope&) = delete;

private:
  Connection& connection_;
};

}  // namespace qmtr::device
