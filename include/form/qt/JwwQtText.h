// For a tool that writes its own Qt dialog (the form kit's dialogs and the
// rectangle tool are such): the library's texts as Qt's and back. Both are
// UTF-16, so they pass code unit for code unit and a lone surrogate keeps its
// place. Linux only, with Qt 6; header-only.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace jww::qt {

inline QString ToQt(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQt(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

}  // namespace jww::qt
