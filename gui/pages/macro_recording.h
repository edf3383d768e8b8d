#pragma once
// Carries a recording's input to the recorder, which lives on the window
// thread. The keyboards and mice of the system (evdev) record when this user
// may read them; their reader thread posts every event here. Without them
// the window records its own key and button events while it has the focus,
// and the page says so. Tests hand in a replay source instead.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/macros/input_source.h"
#include "core/macros/macro_recorder.h"

class QWindow;

namespace qmtr::gui {

struct RecordingSource {
  std::unique_ptr<macros::InputSource> source;  // nothing: the window's own events
  std::size_t devices = 0;                      // system-wide: how many were opened
  std::string problem;                          // why the system's devices cannot record
};

class MacroRecording : public QObject {
  Q_OBJECT
public:
  using SourceChoice = std::function<RecordingSource()>;

  explicit MacroRecording(QObject* parent);
  ~MacroRecording() override;

  // What records the next recording; the default opens the input devices.
  void setSourceChoice(SourceChoice choice);
  // The window whose own events record when no device can be read.
  void setWindow(QWindow* window);
  // Which source records, in the current language.
  QString sourceNote();
  // How to get system-wide recording when the window records alone; empty otherwise.
  QString systemWideHowTo();

  void start(macros::MacroRecorder recorder);
  void stop();
  bool active() const { return active_; }
  const macros::MacroRecorder& recorder() const { return *recorder_; }
  void setLeftClicksPaused(bool paused);

  // Handed every event on the window thread (the sources' deliveries end here).
  void take(const macros::RecorderInput& input, std::uint64_t generation);

signals:
  void linesChanged();
  // The budget is used up: the owner ends the recording as after "Stop".
  void full();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  RecordingSource choose();
  void deliverFromAnyThread(const macros::RecorderInput& input, std::uint64_t generation);

  SourceChoice choice_;
  QPointer<QWindow> window_;
  std::optional<macros::MacroRecorder> recorder_;
  std::unique_ptr<macros::InputSource> source_;
  bool inWindow_ = false;
  bool active_ = false;
  bool leftPaused_ = false;
  std::uint64_t generation_ = 0;  // events of an earlier recording are dropped
};

}  // namespace qmtr::gui
