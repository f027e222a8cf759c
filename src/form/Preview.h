// The preview pane's pictures, made beside the dialog: the selection once, and
// for the values as they stand what the tool's own draw function writes,
// drawn by the scene's rules. A thread of its own reads the drawing into a
// scratch object (the same steps as the run itself), lets the draw function
// write there, reads the lines it wrote back with the library's reader and
// collects their primitives; then it reads the next scratch object ahead, so a
// keystroke costs the draw function and its lines only. Nothing here knows a
// toolkit: the pane asks for the frame to show and is told when it changed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "src/form/FormLogic.h"
#include "src/scene/Scene.h"

namespace jww::detail::form {

// Primitives to draw with the part of the plane they cover.
struct Picture {
  std::vector<scene::Prim> prims;
  scene::Box box;
};

// The primitives collected by the scene's collect(g, visit), with their box.
template <class Collect, class Drawing>
Picture PictureOf(Collect collect, Drawing& g) {
  Picture picture;
  collect(g, [&picture](const scene::Prim& p) {
    scene::AddExtent(picture.box, p);
    picture.prims.push_back(p);
  });
  return picture;
}

// What the pane says beside its picture.
enum class PreviewNote {
  None,
  Reading,     // the drawing is being read: nothing to show yet
  ReadFailed,  // the drawing could not be read: nothing will be shown
  Drawing,     // the values' picture is being made (the last one stays)
  TooSlow,     // the draw function took longer than the bound: its picture was cut
  Cancelled,   // for these values the draw function cancels: nothing would be written
  Failed,      // the draw function failed (threw)
};

// The pane's words for a note, empty for None.
std::u16string NoteText(PreviewNote note);

// How long a draw function may take for the pane before its picture is cut.
inline constexpr std::chrono::milliseconds kPreviewBound{1000};

class Previewer {
 public:
  // Reads the drawing into a new object as the run does (false: it could not
  // be read), and draws into it for the texts (false: the tool cancels).
  using Prepare = std::function<bool(TJGdata& scratch)>;
  using DrawFor = std::function<bool(TJGdata& scratch, const Texts& texts)>;

  Previewer(Prepare prepare, DrawFor draw);
  ~Previewer();  // stops, after the draw under way: the draw function never outlives the dialog
  Previewer(const Previewer&) = delete;
  Previewer& operator=(const Previewer&) = delete;

  // Calls changed, on the previewer's thread and under its lock, whenever the
  // frame changed: it must only hand the news on to the toolkit's thread.
  // After Forget() it is never called again.
  void WhenChanged(std::function<void()> changed);
  void Forget();

  // The values as they stand: acceptable texts, or null when one is not (the
  // last picture stays, greyed).
  void Show(const Texts* texts);

  struct Frame {
    std::shared_ptr<const Picture> selection;  // null until read
    std::shared_ptr<const Picture> tool;       // the last valid values' picture, null before
    bool current = false;                      // tool is of the values as they stand
    PreviewNote note = PreviewNote::Reading;
    std::uint64_t selectionMade = 0, toolMade = 0;  // change counts, for the pane's caches
  };
  // What to show now (a draw under way past the bound is TooSlow already).
  Frame Now() const;

  // How long the last picture took from the values to its primitives.
  std::chrono::nanoseconds LastTime() const;

 private:
  void Work();
  bool NextRequest(Texts& texts, std::uint64_t& generation);
  void Publish();

  Prepare prepare_;
  DrawFor draw_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> changed_;
  bool stop_ = false;
  // The request: the latest texts (when valid) and their generation.
  std::uint64_t requested_ = 0;
  bool valid_ = false;
  Texts texts_;
  // What has been made.
  Frame frame_;
  std::uint64_t toolGeneration_ = 0;     // the generation drawn last
  std::uint64_t pictureGeneration_ = 0;  // the generation frame_.tool is of
  bool busy_ = false;
  std::chrono::steady_clock::time_point started_;
  std::chrono::nanoseconds lastTime_{0};
  std::thread thread_;  // last: started once the rest is made
};

}  // namespace jww::detail::form
