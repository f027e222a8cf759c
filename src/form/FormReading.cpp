// Reading the exchange file beside the dialog.
#include "src/form/FormReading.h"

#include <new>

#include "exchange/JwwRun.h"
#include "exchange/JwwText.h"

namespace jww::detail::form {

Reading::Reading(TJGdata& jg, string file) : drawing_(&jg) {
  try {
    thread_ = std::thread([this, &jg, file = std::move(file)] { Read(jg, file); });
  } catch (const std::exception&) {
    Read(jg, file);  // no thread to be had: read here, before the dialog
  }
}

Reading::Reading(const TJGdata& drawing) : drawing_(&drawing), done_(true) {}

Reading::~Reading() {
  if (thread_.joinable()) thread_.join();
}

void Reading::Read(TJGdata& jg, const string& file) {
  std::string failure;
  try {
    if (!StartRun(jg, file) && jg.LastFileFailure().fault != FileFault::NotFound) {
      const FileFailure& why = jg.LastFileFailure();
      failure = ToUtf8(file) + ": " + FileFaultWords(why.fault);
      if (!why.message.empty()) failure += " (" + ToUtf8(why.message) + ")";
    }
  } catch (const std::bad_alloc&) {
    failure = ToUtf8(file) + ": out of memory";
  }
  {
    // The callback is called under the lock, so that once Forget has returned
    // it runs no more: it only hands the news on to the toolkit's thread.
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    done_ = true;
    if (whenDone_) whenDone_();
    whenDone_ = nullptr;
  }
  ended_.notify_all();
}

void Reading::WhenDone(std::function<void()> done) {
  {
    const std::lock_guard lock(mutex_);
    if (!done_) {
      whenDone_ = std::move(done);
      return;
    }
  }
  done();
}

void Reading::Forget() {
  const std::lock_guard lock(mutex_);
  whenDone_ = nullptr;
}

bool Reading::Done() const {
  const std::lock_guard lock(mutex_);
  return done_;
}

void Reading::Wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return done_; });
}

}  // namespace jww::detail::form
