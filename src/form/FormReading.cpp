// Reading the exchange file beside the dialog.
#include "src/form/FormReading.h"

#include <new>

#include "exchange/JwwRun.h"
#include "exchange/JwwText.h"

namespace jww::detail::form {

std::string ReadExchangeFile(TJGdata& jg, const string& file) {
  if (StartRun(jg, file) || jg.LastFileFailure().fault == FileFault::NotFound) return {};
  const FileFailure& why = jg.LastFileFailure();
  std::string failure = ToUtf8(file) + ": " + FileFaultWords(why.fault);
  if (!why.message.empty()) failure += " (" + ToUtf8(why.message) + ")";
  return failure;
}

Reading::Reading(TJGdata& jg, const string& file)
    : Reading(jg, [file](TJGdata& drawing) { return ReadExchangeFile(drawing, file); }) {}

Reading::Reading(TJGdata& jg, ReadStep read) : drawing_(&jg) {
  try {
    thread_ = std::thread([this, &jg, read] { Read(jg, read); });
  } catch (const std::exception&) {
    Read(jg, read);  // no thread to be had: read here, before the dialog
  }
}

Reading::Reading(const TJGdata& drawing) : drawing_(&drawing), done_(true) {}

Reading::~Reading() {
  if (thread_.joinable()) thread_.join();
}

void Reading::Read(TJGdata& jg, const ReadStep& read) {
  std::string failure;
  try {
    failure = read(jg);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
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
