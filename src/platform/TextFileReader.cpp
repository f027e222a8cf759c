// Text files read one line at a time: the byte-order mark, the line breaks, the
// lines cut in the bytes, and their decoding.
#include <algorithm>
#include <cstring>
#include <utility>

#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {

namespace internal {
namespace {
class StringBytes final : public FileBytes {
 public:
  explicit StringBytes(std::string bytes) : bytes_(std::move(bytes)) {
    data_ = bytes_.data();
    size_ = bytes_.size();
  }

 private:
  std::string bytes_;
};
}  // namespace

std::unique_ptr<FileBytes> HeldBytes(std::string bytes) {
  return std::make_unique<StringBytes>(std::move(bytes));
}
}  // namespace internal

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

bool HasMark(std::string_view b) {
  return b.starts_with(kUtf8Mark) || b.starts_with(kUtf16LEMark) || b.starts_with(kUtf16BEMark);
}

// The position of the first LF from `from` on, or the end.
std::size_t NextLF(std::string_view bytes, std::size_t from) {
  if (from >= bytes.size()) return bytes.size();
  const void* lf = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
}

}  // namespace

// ---- The bytes ahead.

LineBytes::LineBytes() = default;
LineBytes::~LineBytes() = default;

void LineBytes::Start(std::unique_ptr<internal::FileBytes> file, std::size_t from) {
  file_ = std::move(file);
  bytes_ = file_ ? file_->View() : std::string_view();
  more_ = file_ && file_->More();
  pos_ = nextBreak_ = std::min(from, bytes_.size());
  released_ = 0;
  failure_ = {};
}

void LineBytes::End() {
  file_.reset();
  bytes_ = {};
  pos_ = nextBreak_ = released_ = 0;
  more_ = false;
}

void LineBytes::GiveBack() {
  // The bytes behind are given back in steps of a few megabytes, so a large
  // file's memory shrinks while what the reader makes of it grows.
  constexpr std::size_t kReleaseStep = std::size_t{4} << 20;
  if (pos_ - released_ >= kReleaseStep) {
    file_->Release(pos_);
    released_ = pos_;
  }
}

bool LineBytes::Refill() {
  // The LF search resumes where it stopped.
  const std::size_t searched = nextBreak_ > pos_ ? nextBreak_ - pos_ : 0;
  if (!file_->Next(pos_, failure_)) {
    // Not a byte more: the line the failure cut is not given as a line.
    End();
    return false;
  }
  bytes_ = file_->View();
  more_ = file_->More();
  pos_ = released_ = 0;
  nextBreak_ = NextLF(bytes_, searched);
  return true;
}

bool LineBytes::NextLine(std::string_view& bytes) {
  if (pos_ >= bytes_.size() && more_ && !Refill()) return false;
  if (pos_ >= bytes_.size()) {
    End();
    return false;
  }
  GiveBack();
  // The next LF is remembered, so that a file of lone CRs is not searched to
  // its end once per line.
  if (nextBreak_ <= pos_) nextBreak_ = NextLF(bytes_, pos_);
  // A file read in parts: while no LF is in sight, more is read behind the
  // line, unless a CR with a byte after it already ends the line here.
  while (more_ && nextBreak_ == bytes_.size()) {
    const std::size_t left = bytes_.size() - pos_;
    if (left >= 2 && std::memchr(bytes_.data() + pos_, '\r', left - 1) != nullptr) break;
    if (!Refill()) return false;
  }
  const char* const p = bytes_.data();
  const std::size_t begin = pos_;
  const std::size_t stop = nextBreak_;
  const void* cr = std::memchr(p + begin, '\r', stop - begin);
  std::size_t end;
  if (cr != nullptr) {
    end = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    pos_ = (end + 1 == stop) ? stop + 1 : end + 1;  // CR LF, or a lone CR
  } else {
    end = stop;
    pos_ = stop + 1;  // past the LF, or past the end
  }
  pos_ = std::min(pos_, bytes_.size());
  bytes = std::string_view(p + begin, end - begin);
  return true;
}

std::string_view LineBytes::Ahead() {
  if (pos_ >= bytes_.size() && more_ && !Refill()) return {};
  return bytes_.substr(std::min(pos_, bytes_.size()));
}

void LineBytes::Skip(std::size_t n) {
  pos_ = std::min(pos_ + n, bytes_.size());
  GiveBack();
}

std::size_t LineBytes::LinesLeftBound() const {
  // Every break holds a CR or LF byte; a CR LF pair counts twice.
  std::size_t breaks = 0;
  for (std::size_t i = pos_; i < bytes_.size(); ++i) {
    const char c = bytes_[i];
    breaks += static_cast<std::size_t>(c == '\n') + static_cast<std::size_t>(c == '\r');
  }
  if (!more_) return breaks + 1;
  // Of a file read in parts only the first is in sight: every line holds at
  // least one byte, so the bytes still to come bound the lines they hold.
  return breaks + file_->Unread() + 1;
}

std::size_t LineBytes::BytesLeft() const {
  return bytes_.size() - pos_ + (more_ ? file_->Unread() : 0);
}

// ---- Decoded lines.

TextFileReader::TextFileReader() = default;
TextFileReader::~TextFileReader() = default;

bool TextFileReader::Open(const std::u16string& path) {
  failure_ = {};
  std::unique_ptr<internal::FileBytes> file = internal::ReadFileStart(path, failure_);
  // A marked file is read whole: a UTF-8 one is checked whole before its first
  // line, and UTF-16 lines are cut in code units, which a part could split.
  if (file && file->More() && HasMark(file->View()))
    file = internal::ReadFileBytes(path, failure_);
  return Take(std::move(file));
}

bool TextFileReader::OpenBytes(std::string bytes) {
  failure_ = {};
  return Take(internal::HeldBytes(std::move(bytes)));
}

bool TextFileReader::Take(std::unique_ptr<internal::FileBytes> file) {
  const std::string_view b = file ? file->View() : std::string_view();
  encoding_ = TextEncoding::Ansi;
  std::size_t from = 0;
  const char16_t* fault = nullptr;  // what the bytes hold that cannot be decoded
  if (b.starts_with(kUtf8Mark)) {
    encoding_ = TextEncoding::Utf8;
    from = kUtf8Mark.size();
    // A malformed sequence anywhere means no line at all.
    if (!internal::Utf8Valid(b.substr(from))) fault = u"malformed UTF-8 after its byte-order mark";
  } else if (b.starts_with(kUtf16LEMark) || b.starts_with(kUtf16BEMark)) {
    encoding_ = b.starts_with(kUtf16BEMark) ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    from = kUtf16LEMark.size();
    // A stray last byte means the file was cut short; it is not decoded.
    if ((b.size() - from) % 2 != 0) fault = u"UTF-16 cut short: an odd number of bytes";
  }
  if (fault)
    failure_ = internal::OwnFailure(jww::FileFault::CannotDecode, internal::BadSequenceCode(), fault);
  if (!file || fault) {
    bytes_.End();
    return false;
  }
  bytes_.Start(std::move(file), from);
  return true;
}

bool TextFileReader::NextLine(std::u16string_view& line) {
  if (!LinesAreBytes()) return NextUtf16Line(line);
  std::string_view bytes;
  if (!bytes_.NextLine(bytes)) return false;
  line = DecodeLine(bytes);
  return true;
}

bool TextFileReader::NextUtf16Line(std::u16string_view& line) {
  LineBytes& f = bytes_;  // the whole file: Open reads a marked file whole
  const std::size_t n = f.bytes_.size();
  if (f.pos_ >= n) {
    f.End();
    return false;
  }
  f.GiveBack();
  const bool big = encoding_ == TextEncoding::Utf16BE;
  const auto* b = reinterpret_cast<const unsigned char*>(f.bytes_.data());
  const auto unit = [&](std::size_t i) {
    return big ? static_cast<char16_t>((b[i] << 8) | b[i + 1])
               : static_cast<char16_t>(b[i] | (b[i + 1] << 8));
  };
  line_.clear();
  std::size_t i = f.pos_;
  char16_t c = 0;
  for (; i < n; i += 2) {
    c = unit(i);
    if (c == u'\r' || c == u'\n') break;
    line_.push_back(c);
  }
  f.pos_ = i;
  if (i < n) {
    f.pos_ += 2;
    if (c == u'\r' && f.pos_ < n && unit(f.pos_) == u'\n') f.pos_ += 2;
  }
  line = line_;
  return true;
}

std::u16string_view TextFileReader::DecodeLine(std::string_view bytes) {
  line_.clear();
  if (encoding_ == TextEncoding::Utf8) {
    Utf8Decode(bytes, line_);  // checked whole at Open
  } else {
    // ASCII is the same in the code page; the rest of the line from its first
    // other byte goes through the code page's decoder. A lead byte can never
    // stand in the ASCII part, so no pair is split.
    const std::size_t run = internal::AsciiRun(bytes.data(), bytes.size());
    internal::WidenAscii(line_, bytes.data(), run);
    if (run < bytes.size()) internal::AppendAnsiDecoded(line_, bytes.substr(run));
  }
  return line_;
}

bool ReadWholeFile(const std::u16string& path, std::string& bytes, jww::FileFailure& why) {
  why = {};
  const std::unique_ptr<internal::FileBytes> file = internal::ReadFileBytes(path, why);
  if (!file) return false;
  bytes.assign(file->View());
  return true;
}

jww::FileFailure OutOfMemory(jww::FileFault fault) {
  return internal::SystemFailure(fault, internal::NoMemoryCode());
}

jww::FileFailure SystemError(jww::FileFault fault, int code) {
  return internal::SystemFailure(fault, code);
}

bool ReadTextLines(const std::u16string& path, std::vector<std::u16string>& lines,
                   TextEncoding& encoding) {
  lines.clear();
  TextFileReader reader;
  if (!reader.Open(path)) return false;
  encoding = reader.Encoding();
  std::u16string_view line;
  while (reader.NextLine(line)) lines.emplace_back(line);
  if (!reader.ReadFailed()) return true;
  lines.clear();
  return false;
}

}  // namespace platform

}  // namespace jww
