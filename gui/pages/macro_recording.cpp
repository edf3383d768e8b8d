/*
 * Carries recording input from a chosen source to a MacroRecorder on this object's own thread.
 * start picks the source through choice_. A device source's reader callbacks are tagged with the
 * current generation and reach take on this thread. With no source, the key and mouse button
 * events that the event filter catches on the window feed the recorder instead. take drops input
 * from a stopped or earlier recording, feeds the recorder, and signals new lines and the end of
 * the budget. stop removes the filter and stops the source, but keeps the source object until the
 * next start.
 */
#include "gui/pages/macro_recording.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWindow>
#include <chrono>

#include "core/macros/evdev_source.h"
#include "gui/dialogs/key_event_mapping.h"

namespace qmtr::gui {

namespace {

// Timestamps for window-recorded events come from the steady clock, so wall-clock changes cannot
// make delays jump or run backwards.
std::uint64_t nowMs() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

RecordingSource systemDevices() {
  auto devices = std::make_unique<macros::EvdevSource>();
  const auto opened = devices->open();
  RecordingSource chosen;
  // When no device opens, no source is returned and recording falls back to the window; problem
  // keeps the reason.
  if (opened.devices == 0) {
    chosen.problem = opened.problem;
    return chosen;
  }
  chosen.devices = opened.devices;
  chosen.source = std::move(devices);
  return chosen;
}

// Buttons other than these five give no input and are not recorded.
std::optional<macros::RecordedButton> recordedButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return macros::RecordedButton::Left;
    case Qt::RightButton: return macros::RecordedButton::Right;
    case Qt::MiddleButton: return macros::RecordedButton::Middle;
    case Qt::BackButton: return macros::RecordedButton::Backward;
    case Qt::ForwardButton: return macros::RecordedButton::Forward;
    default: return std::nullopt;
  }
}

}  // namespace

// The default choice opens the evdev devices anew on each call.
MacroRecording::MacroRecording(QObject* parent) : QObject(parent), choice_(systemDevices) {}

MacroRecording::~MacroRecording() {
  if (source_) source_->stop();
  if (window_ != nullptr) window_->removeEventFilter(this);
}

void MacroRecording::setSourceChoice(SourceChoice choice) { choice_ = std::move(choice); }

void MacroRecording::setWindow(QWindow* window) { window_ = window; }

// Each call runs the choice again, so sourceNote and systemWideHowTo make their own choice,
// separate from the source start records from.
RecordingSource MacroRecording::choose() { return choice_(); }

QString MacroRecording::sourceNote() {
  const auto chosen = choose();
  if (chosen.source && chosen.devices > 0) {
    return tr("System-wide macro recording can read %1 input devices.").arg(chosen.devices);
  }
  if (chosen.source) return tr("Macros are recorded from a replay file.");
  return tr("This user may not read the keyboards and mice, so macros are recorded inside the window only.");
}

QString MacroRecording::systemWideHowTo() {
  // Empty whenever some source would record, device or replay.
  if (choose().source) return {};
  return tr("For system-wide recording: sudo usermod -aG input $USER, then log in again (that group can read every "
            "key typed).");
}

void MacroRecording::start(macros::MacroRecorder recorder) {
  // Any running recording is stopped first; late events from it carry the old generation, so take
  // drops them.
  stop();
  recorder_ = std::move(recorder);
  // A pause set before start carries over to the new recorder.
  recorder_->setLeftClicksPaused(leftPaused_);
  active_ = true;
  // The source callback captures this number, which ties each delivery to this recording.
  const auto generation = ++generation_;
  auto chosen = choose();
  source_ = std::move(chosen.source);
  // No source means the window's own events record.
  inWindow_ = source_ == nullptr;
  // Keys typed into the window while recording are the macro's, never a
  // press of the window's own controls, whichever source records them.
  if (window_ != nullptr) window_->installEventFilter(this);
  // Window recording needs nothing started; the event filter alone feeds it.
  if (inWindow_) return;
  source_->start([this, generation](const macros::RecorderInput& input) { deliverFromAnyThread(input, generation); });
}

void MacroRecording::deliverFromAnyThread(const macros::RecorderInput& input, std::uint64_t generation) {
  // A delivery already on this object's thread goes straight to take; one from another thread is
  // queued to it.
  if (QThread::currentThread() == thread()) {
    take(input, generation);
    return;
  }
  // The reader thread never touches the recorder: the event travels to the window thread.
  QMetaObject::invokeMethod(this, [this, input, generation] { take(input, generation); }, Qt::QueuedConnection);
}

void MacroRecording::stop() {
  if (!active_) return;
  // active_ is cleared first, so queued events still arriving are dropped by take.
  active_ = false;
  if (window_ != nullptr) window_->removeEventFilter(this);
  // The source object stays until the next start: a replay may still be
  // inside its own delivery loop when its events end the recording.
  if (source_) source_->stop();
}

void MacroRecording::setLeftClicksPaused(bool paused) {
  leftPaused_ = paused;
  if (recorder_) recorder_->setLeftClicksPaused(paused);
}

void MacroRecording::take(const macros::RecorderInput& input, std::uint64_t generation) {
  // Input is dropped after stop, when it comes from an older generation, or when there is no
  // recorder yet.
  if (!active_ || generation != generation_ || !recorder_) return;
  const auto before = recorder_->lines().size();
  macros::feed(*recorder_, input);
  // linesChanged is emitted only when the number of lines changes, so input that adds no line
  // redraws nothing.
  if (recorder_->lines().size() != before) emit linesChanged();
  // The owner ends the recording on full; after that, the active_ check drops further input.
  if (recorder_->ended()) emit full();
}

bool MacroRecording::eventFilter(QObject* watched, QEvent* event) {
  // Events of other objects, and all events while not recording, get the default handling.
  if (!active_ || watched != window_) return QObject::eventFilter(watched, event);
  const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  // With a device source the devices already see the keys, so the window's key events are
  // swallowed and not recorded twice; every other event passes.
  if (!inWindow_) return keyEvent;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      const bool press = event->type() == QEvent::KeyPress;
      // Qt repeats a held key as release-press pairs; the recorder wants the presses only.
      if (key.isAutoRepeat() && !press) return true;
      // A held key's repeated presses are marked Repeat, so the recorder can tell them from a
      // fresh press.
      macros::KeyInput input{virtualKeyOf(key), key.isAutoRepeat() ? macros::KeyTransition::Repeat
                                                : press           ? macros::KeyTransition::Press
                                                                  : macros::KeyTransition::Release};
      // A key with no virtual key code is still swallowed but gives no input.
      if (input.virtualKey != 0) take({input, nowMs()}, generation_);
      return true;  // typing while recording never works the window's controls
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      const auto& mouse = *static_cast<QMouseEvent*>(event);
      if (const auto button = recordedButton(mouse.button())) {
        take({macros::ButtonInput{*button, event->type() == QEvent::MouseButtonPress}, nowMs()}, generation_);
      }
      return false;  // the click still reaches the page (the Stop button among others)
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace qmtr::gui
