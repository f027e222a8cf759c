// Text files written in parts as their lines come: UTF-8 behind its mark or
// the ANSI code page, each line closed by CR LF.
#include "src/platform/Platform.h"
#include "src/platform/PlatformInternal.h"

namespace jww {

namespace platform {
namespace {

// A file being written goes out in parts of this size.
constexpr std::size_t kPart = std::size_t{1} << 20;

}  // namespace

TextFileWriter::TextFileWriter(const std::u16string& path, bool utf8WithMark)
    : sink_(internal::OpenFileSink(path, failure_)), utf8_(utf8WithMark) {
  failed_ = !sink_;
  bytes_.reserve(kPart + kPart / 8);
  if (utf8_) bytes_ = "\xEF\xBB\xBF";
}

TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::Append(std::u16string_view part) {
  if (utf8_) {
    lineLost_ += internal::AppendUtf8(bytes_, part);
  } else {
    const std::size_t run = internal::AsciiRun(part.data(), part.size());
    internal::NarrowAscii(bytes_, part.data(), run);
    if (run < part.size()) lineLost_ += internal::AppendAnsi(bytes_, part.substr(run));
  }
}

void TextFileWriter::EndLine() {
  ++lines_;
  if (lineLost_) {
    losses_.characters += lineLost_;
    losses_.lines.push_back(lines_);
    lineLost_ = 0;
  }
  bytes_ += "\r\n";
  if (bytes_.size() >= kPart) WritePart();
}

void TextFileWriter::AppendBytes(std::string_view bytes) {
  bytes_ += bytes;
  if (bytes_.size() >= kPart) WritePart();
}

void TextFileWriter::WritePart() {
  if (!failed_ && !sink_->Write(bytes_)) {
    failed_ = true;
    failure_ = sink_->Failure();
  }
  bytes_.clear();
}

bool TextFileWriter::Commit() {
  WritePart();
  if (!failed_ && !sink_->Commit()) {
    failed_ = true;
    failure_ = sink_->Failure();
  }
  sink_.reset();
  return !failed_;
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

}  // namespace jww
