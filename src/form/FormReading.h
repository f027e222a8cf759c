// The exchange file read beside the dialog: on a thread of its own, so that the
// dialog appears at once however large the drawing, and the dialog told when
// it is done. The dialog, the headless answers and the checks see the drawing
// only through this, and only once it is done.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "exchange/JwwGaibu.h"

namespace jww::detail::form {

// The reading itself: fills jg, and gives why it failed (UTF-8, one line), or
// the empty text. The seam where the tests hold the reading back or fail it.
using ReadStep = std::function<std::string(TJGdata& jg)>;

// The exchange file's reading: OpenTempFile, then S_Init; a missing file is no
// failure (the host's contract), one that cannot be read or decoded is.
std::string ReadExchangeFile(TJGdata& jg, const string& file);

class Reading {
 public:
  // Starts reading `file` into jg (ReadExchangeFile) on a thread.
  Reading(TJGdata& jg, const string& file);
  // Starts the step on jg on a thread.
  Reading(TJGdata& jg, ReadStep read);
  // A drawing read already: done from the start.
  explicit Reading(const TJGdata& drawing);
  ~Reading();  // waits for the thread
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  // Calls done once, when the reading has ended: at once when it has (on the
  // caller's thread), else on the reading thread, under a lock, so done must
  // only hand the news on to the toolkit's thread. Replaces a callback not yet
  // called.
  void WhenDone(std::function<void()> done);
  // Forgets the callback, so that nothing calls into a dialog that has gone.
  void Forget();
  bool Done() const;
  void Wait();

  // Once done: the drawing (empty when the file was missing: no error, as the
  // host's contract has it), and why it could not be read (UTF-8, one line),
  // empty when it was.
  const TJGdata& Drawing() const { return *drawing_; }
  const std::string& Failure() const { return failure_; }

 private:
  void Read(TJGdata& jg, const ReadStep& read);

  const TJGdata* drawing_;
  std::string failure_;
  mutable std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::function<void()> whenDone_;
  std::thread thread_;  // last: started once the rest is made
};

}  // namespace jww::detail::form
