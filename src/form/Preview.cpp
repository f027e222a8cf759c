/*
 * Draws previews on a worker thread, so that handing over new values never waits for a draw. Show
 * stores the latest texts under a new generation number and wakes the thread. Work prepares a
 * scratch drawing, publishes the selection's picture once, then draws per request and publishes
 * the result through the callback. Now gives a copy of the frame with its note brought up to date.
 * One mutex guards the state both sides share; drawing itself runs outside it.
 */
#include "src/form/Preview.h"

namespace jww::detail::form {

std::u16string NoteText(PreviewNote note) {
  switch (note) {
    case PreviewNote::None:
      return {};
    case PreviewNote::Reading:
      return u"図面を読み込んでいます…";
    case PreviewNote::ReadFailed:
      return u"図面を読み込めないため、予覧はありません。";
    case PreviewNote::Drawing:
      return u"予覧を作図しています…";
    case PreviewNote::TooSlow:
      return u"作図に 1 秒以上かかるため、予覧を打ち切りました。";
    case PreviewNote::Cancelled:
      return u"この値では何も作図されません。";
    case PreviewNote::Failed:
      return u"作図に失敗したため、予覧はありません。";
  }
  return {};
}

Previewer::Previewer(Prepare prepare, DrawFor draw)
    : prepare_(std::move(prepare)), draw_(std::move(draw)), thread_([this] { Work(); }) {}

// The join waits for a draw in progress to return; clearing the callback first keeps that draw
// from reporting to a pane that is going.
Previewer::~Previewer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    changed_ = nullptr;
  }
  wake_.notify_all();
  thread_.join();
}

void Previewer::WhenChanged(std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  changed_ = std::move(changed);
}

void Previewer::Forget() { WhenChanged(nullptr); }

void Previewer::Show(const Texts* texts) {
  {
    std::lock_guard lock(mutex_);
    // Counts up for null texts too, so a picture of earlier values stops being current at once.
    ++requested_;
    valid_ = texts != nullptr;
    if (texts) texts_ = *texts;
  }
  wake_.notify_all();
}

Previewer::Frame Previewer::Now() const {
  std::lock_guard lock(mutex_);
  Frame f = frame_;
  // With the picture of generation 3 and a request 4 pending, the old picture is still handed out,
  // but not as current.
  f.current = frame_.tool && valid_ && pictureGeneration_ == requested_;
  if (f.note == PreviewNote::None || f.note == PreviewNote::Drawing) {
    if (busy_)
      f.note = std::chrono::steady_clock::now() - started_ > kPreviewBound ? PreviewNote::TooSlow
                                                                           : PreviewNote::Drawing;
    else if (valid_ && toolGeneration_ != requested_)
      f.note = PreviewNote::Drawing;  // asked for, not yet begun
  }
  return f;
}

std::chrono::nanoseconds Previewer::LastTime() const {
  std::lock_guard lock(mutex_);
  return lastTime_;
}

// Waits for values not yet drawn; false when the previewer stops.
bool Previewer::NextRequest(Texts& texts, std::uint64_t& generation) {
  std::unique_lock lock(mutex_);
  // Only the newest texts are kept: if requests 2, 3 and 4 arrive during draw 1, the next draw is
  // 4 alone.
  wake_.wait(lock, [this] { return stop_ || (valid_ && requested_ != toolGeneration_); });
  if (stop_) return false;
  texts = texts_;
  generation = requested_;
  busy_ = true;
  started_ = std::chrono::steady_clock::now();
  return true;
}

// Under the lock, so that a pane that forgot the previewer is never called after.
void Previewer::Publish() {
  std::lock_guard lock(mutex_);
  if (changed_) changed_();
}

void Previewer::Work() {
  // Everything the thread does is inside: nothing may leave it.
  try {
    auto scratch = std::make_unique<TJGdata>();
    if (!prepare_(*scratch)) {
      std::lock_guard lock(mutex_);
      frame_.note = PreviewNote::ReadFailed;
    } else {
      auto selection = std::make_shared<const Picture>(PictureOf(scene::Collect, *scratch));
      std::lock_guard lock(mutex_);
      frame_.selection = std::move(selection);
      ++frame_.selectionMade;
      frame_.note = PreviewNote::None;
    }
    Publish();
    if (frame_.note == PreviewNote::ReadFailed) return;
    Texts texts;
    std::uint64_t generation = 0;
    while (NextRequest(texts, generation)) {
      PreviewNote note = PreviewNote::None;
      std::shared_ptr<const Picture> picture;
      try {
        if (draw_(*scratch, texts))
          picture = std::make_shared<const Picture>(PictureOf(scene::CollectWritten, *scratch));
        else
          note = PreviewNote::Cancelled;
      } catch (...) {
        note = PreviewNote::Failed;
      }
      {
        std::lock_guard lock(mutex_);
        busy_ = false;
        lastTime_ = std::chrono::steady_clock::now() - started_;
        // Set whatever the outcome, so values that failed or were cancelled are not drawn again;
        // pictureGeneration_ moves only with a new picture.
        toolGeneration_ = generation;
        // The bound does not interrupt the draw: it is judged once the draw returns, and a late
        // picture is dropped while the previous one stays in the frame.
        frame_.note = lastTime_ > kPreviewBound ? PreviewNote::TooSlow : note;
        if (picture && frame_.note == PreviewNote::None) {
          frame_.tool = std::move(picture);
          ++frame_.toolMade;
          pictureGeneration_ = generation;
        }
      }
      Publish();
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;  // no drawing read ahead for a dialog that has gone
      }
      // The next values draw on a drawing as read, not on what this draw left.
      scratch = std::make_unique<TJGdata>();
      if (!prepare_(*scratch)) return;
    }
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      frame_.note = PreviewNote::Failed;
    }
    Publish();
  }
}

}  // namespace jww::detail::form
