// UTF-8 and UTF-16 conversion and the framing of whole text files: the
// byte-order mark, the line breaks, and the encoded form of written lines.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace platform {
namespace {

void AppendCodePointUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The length of the run of ASCII bytes at the start of `bytes`, eight at a time.
std::size_t AsciiRun(const char* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

// The same for UTF-16 code units below U+0080.
std::size_t AsciiRun(const char16_t* p, std::size_t n) {
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0xFF80FF80FF80FF80ull) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// ASCII bytes as UTF-16 code units, appended.
void WidenAscii(std::u16string& text, const char* p, std::size_t n) {
  const std::size_t at = text.size();
  text.resize(at + n);
  char16_t* out = text.data() + at;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(p[i]);
}

// Code units below U+0080 as bytes, appended.
void NarrowAscii(std::string& bytes, const char16_t* p, std::size_t n) {
  const std::size_t at = bytes.size();
  bytes.resize(at + n);
  char* out = bytes.data() + at;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(p[i]);
}

// The code point of the multi-byte UTF-8 sequence at p (n bytes left, p[0] not
// ASCII) and its length, or 0 for a malformed one: shortest forms only, no encoded
// surrogates, nothing above U+10FFFF.
std::size_t Utf8Sequence(const unsigned char* p, std::size_t n, std::uint32_t& cp) {
  const unsigned b = p[0];
  std::size_t len;
  std::uint32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned c = p[k];
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Whether the bytes are well-formed UTF-8 in the sense of Utf8Decode.
bool Utf8Valid(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    i += AsciiRun(bytes.data() + i, n - i);
    if (i == n) break;
    std::uint32_t cp;
    const std::size_t len = Utf8Sequence(p + i, n - i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

// A file being written goes out in parts of this size.
constexpr std::size_t kPart = std::size_t{1} << 20;

}  // namespace

bool Utf8Decode(std::string_view bytes, std::u16string& text) {
  // Never more code units than bytes.
  text.resize(bytes.size());
  char16_t* out = text.data();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned b = p[i];
    if (b < 0x80) {
      *out++ = static_cast<char16_t>(b);
      ++i;
      continue;
    }
    std::uint32_t cp;
    const std::size_t len = Utf8Sequence(p + i, n - i, cp);
    if (len == 0) {
      text.clear();
      return false;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(cp);
    }
    i += len;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return true;
}

std::string Utf8Encode(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  internal::AppendUtf8(out, text);
  return out;
}

namespace internal {

void AppendUtf8(std::string& out, std::u16string_view text) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = text[i];
    if (cp < 0x80) {
      const std::size_t run = AsciiRun(text.data() + i, n - i);
      NarrowAscii(out, text.data() + i, run);
      i += run - 1;
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    AppendCodePointUtf8(out, cp);
  }
}

bool DecodeTextFile(std::string_view bytes, std::vector<std::u16string>& lines,
                    TextEncoding& encoding) {
  lines.clear();
  TextFileReader reader;
  if (!reader.OpenBytes(std::string(bytes))) return false;
  encoding = reader.Encoding();
  std::u16string_view line;
  while (reader.NextLine(line)) lines.emplace_back(line);
  return true;
}

}  // namespace internal

bool DecodeTextLines(std::string_view bytes, std::vector<std::u16string>& lines,
                     TextEncoding& encoding) {
  return internal::DecodeTextFile(bytes, lines, encoding);
}

// ---- Whole files, one line at a time.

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

TextFileReader::TextFileReader() = default;
TextFileReader::~TextFileReader() = default;

bool TextFileReader::Open(const std::u16string& path) {
  file_ = internal::ReadFileStart(path);
  return Take();
}

bool TextFileReader::OpenBytes(std::string bytes) {
  file_ = internal::HeldBytes(std::move(bytes));
  return Take();
}

bool TextFileReader::Take() {
  bytes_ = file_ ? file_->View() : std::string_view();
  more_ = file_ && file_->More();
  pos_ = nextBreak_ = released_ = 0;
  encoding_ = TextEncoding::Ansi;
  bool ok = file_ != nullptr;
  if (bytes_.size() >= 3 && std::memcmp(bytes_.data(), "\xEF\xBB\xBF", 3) == 0) {
    encoding_ = TextEncoding::Utf8;
    pos_ = 3;
    // A malformed sequence anywhere means no line at all, so the whole file is
    // checked before the first line is given.
    ok = Utf8Valid(bytes_.substr(3));
  } else if (bytes_.size() >= 2 && (std::memcmp(bytes_.data(), "\xFF\xFE", 2) == 0 ||
                                    std::memcmp(bytes_.data(), "\xFE\xFF", 2) == 0)) {
    encoding_ = bytes_[0] == '\xFE' ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    pos_ = 2;
    // A stray last byte means the file was cut short; it is not decoded.
    ok = (bytes_.size() - 2) % 2 == 0;
  }
  nextBreak_ = pos_;
  if (!ok) {
    file_.reset();
    bytes_ = {};
    pos_ = nextBreak_ = 0;
    more_ = false;
  }
  return ok;
}

void TextFileReader::Refill() {
  // The LF search resumes where it stopped.
  const std::size_t searched = nextBreak_ > pos_ ? nextBreak_ - pos_ : 0;
  file_->Next(pos_);
  bytes_ = file_->View();
  more_ = file_->More();
  pos_ = 0;
  nextBreak_ = searched;
  if (nextBreak_ < bytes_.size()) {
    const void* lf = std::memchr(bytes_.data() + nextBreak_, '\n', bytes_.size() - nextBreak_);
    nextBreak_ =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes_.data()) : bytes_.size();
  } else {
    nextBreak_ = bytes_.size();
  }
}

bool TextFileReader::NextLine(std::u16string_view& line) {
  if (LinesAreBytes()) {
    std::string_view bytes;
    if (!NextLineBytes(bytes)) return false;
    line = DecodeLine(bytes);
    return true;
  }
  const std::size_t n = bytes_.size();
  if (pos_ >= n) {
    file_.reset();  // every byte has been read: the memory goes back at once
    bytes_ = {};
    pos_ = nextBreak_ = 0;
    return false;
  }
  GiveBack();
  const char* const p = bytes_.data();
  line_.clear();
  const bool big = encoding_ == TextEncoding::Utf16BE;
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  std::size_t i = pos_;
  char16_t c = 0;
  for (; i < n; i += 2) {
    c = big ? static_cast<char16_t>((b[i] << 8) | b[i + 1])
            : static_cast<char16_t>(b[i] | (b[i + 1] << 8));
    if (c == u'\r' || c == u'\n') break;
    line_.push_back(c);
  }
  pos_ = i;
  if (i < n) {
    pos_ += 2;
    if (c == u'\r' && pos_ < n) {
      const auto next = big ? static_cast<char16_t>((b[pos_] << 8) | b[pos_ + 1])
                            : static_cast<char16_t>(b[pos_] | (b[pos_ + 1] << 8));
      if (next == u'\n') pos_ += 2;
    }
  }
  line = line_;
  return true;
}

void TextFileReader::GiveBack() {
  // The bytes behind are given back in steps of a few megabytes, so a large
  // file's memory shrinks while the entities it describes grow.
  constexpr std::size_t kReleaseStep = std::size_t{4} << 20;
  if (pos_ - released_ >= kReleaseStep) {
    file_->Release(pos_);
    released_ = pos_;
  }
}

bool TextFileReader::NextLineBytes(std::string_view& bytes) {
  if (!LinesAreBytes()) return false;
  if (pos_ >= bytes_.size() && more_) Refill();
  if (pos_ >= bytes_.size()) {
    file_.reset();  // every byte has been read: the memory goes back at once
    bytes_ = {};
    pos_ = nextBreak_ = 0;
    more_ = false;
    return false;
  }
  GiveBack();
  // CR and LF never occur inside a CP932 pair (trail bytes start at 0x40) nor
  // inside a UTF-8 sequence, so lines are cut in the bytes before decoding. The
  // next LF is remembered, so that a file of lone CRs is not searched to its end
  // once per line.
  if (nextBreak_ <= pos_) {
    const void* lf = std::memchr(bytes_.data() + pos_, '\n', bytes_.size() - pos_);
    nextBreak_ =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes_.data()) : bytes_.size();
  }
  // A file read in parts: while no LF is in sight, more is read behind the
  // line, unless a CR with a byte after it already ends the line here.
  while (more_ && nextBreak_ == bytes_.size()) {
    const std::size_t left = bytes_.size() - pos_;
    if (left >= 2 && std::memchr(bytes_.data() + pos_, '\r', left - 1) != nullptr) break;
    Refill();
  }
  const char* const p = bytes_.data();
  const std::size_t n = bytes_.size();
  const std::size_t begin = pos_;
  const std::size_t stop = nextBreak_;
  const void* cr = std::memchr(p + begin, '\r', stop - begin);
  std::size_t end;
  if (cr != nullptr) {
    end = static_cast<std::size_t>(static_cast<const char*>(cr) - p);
    pos_ = (end + 1 == stop) ? stop + 1 : end + 1;
  } else {
    end = stop;
    pos_ = stop + 1;  // past the LF, or past the end
  }
  if (pos_ > n) pos_ = n;
  bytes = std::string_view(p + begin, end - begin);
  return true;
}

std::string_view TextFileReader::BytesAhead() {
  if (!LinesAreBytes()) return {};
  if (pos_ >= bytes_.size() && more_) Refill();
  return bytes_.substr(std::min(pos_, bytes_.size()));
}

void TextFileReader::SkipBytes(std::size_t n) {
  pos_ = std::min(pos_ + n, bytes_.size());
  GiveBack();
}

std::size_t TextFileReader::LinesLeftBound() const {
  // Every break holds a CR or LF byte, in UTF-16 too; a CR LF pair counts twice.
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

std::size_t TextFileReader::BytesLeft() const {
  return bytes_.size() - pos_ + (more_ ? file_->Unread() : 0);
}

std::u16string_view TextFileReader::DecodeLine(std::string_view bytes) {
  line_.clear();
  if (encoding_ == TextEncoding::Utf8) {
    Utf8Decode(bytes, line_);  // checked whole at Open
  } else {
    // ASCII is the same in the code page; the rest of the line from its first
    // other byte goes through the code page's decoder. A lead byte can never
    // stand in the ASCII part, so no pair is split.
    const std::size_t run = AsciiRun(bytes.data(), bytes.size());
    WidenAscii(line_, bytes.data(), run);
    if (run < bytes.size()) internal::AppendAnsiDecoded(line_, bytes.substr(run));
  }
  return line_;
}

TextFileWriter::TextFileWriter(const std::u16string& path, bool utf8WithMark)
    : sink_(internal::OpenFileSink(path)), utf8_(utf8WithMark) {
  bytes_.reserve(kPart + kPart / 8);
  if (utf8_) bytes_ = "\xEF\xBB\xBF";
}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::Append(std::u16string_view part) {
  if (utf8_) {
    internal::AppendUtf8(bytes_, part);
  } else {
    const std::size_t run = AsciiRun(part.data(), part.size());
    NarrowAscii(bytes_, part.data(), run);
    if (run < part.size()) internal::AppendAnsi(bytes_, part.substr(run));
  }
}

void TextFileWriter::EndLine() {
  bytes_ += "\r\n";
  if (bytes_.size() >= kPart) WritePart();
}

void TextFileWriter::WritePart() {
  if (!sink_ || !sink_->Write(bytes_)) failed_ = true;
  bytes_.clear();
}

bool TextFileWriter::Commit() {
  WritePart();
  const bool ok = !failed_ && sink_->Commit();
  sink_.reset();
  return ok;
}

bool WriteTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                    bool utf8WithMark) {
  TextFileWriter file(path, utf8WithMark);
  for (const auto& line : lines) {
    file.Append(line);
    file.EndLine();
  }
  return file.Commit();
}

}  // namespace platform
