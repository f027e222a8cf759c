// The rectangle tool's dialog as data: every control with its parent, position,
// size and text, and the texts and looks of the window. Both toolkit layers build
// the same dialog from this table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "support/ToolServices.h"

namespace jww {

namespace dialog {

inline constexpr std::u16string_view kTitle = u"Tobiq - 矩形を作図";  // caption and app title
inline constexpr std::u16string_view kWidthMessage =
    u"横サイズがゼロ以下の数値になっています。再入力して下さい。";
inline constexpr std::u16string_view kHeightMessage =
    u"縦サイズがゼロ以下の数値になっています。再入力して下さい。";

inline constexpr int kClientWidth = 240;
inline constexpr int kClientHeight = 110;
inline constexpr int kBackgroundRed = 192, kBackgroundGreen = 220, kBackgroundBlue = 192;
inline constexpr std::u16string_view kFontFace = u"Tahoma";
inline constexpr int kFontPixelHeight = 13;
inline constexpr int kTypedCharacterLimit = 8;  // limits typing only, not restored text
inline constexpr int kDefaultLeft = 50, kDefaultTop = 50;

enum class Control { GroupBox1, Panel1, Button1, Button2, Label1, Label2, Edit1, Edit2, Label3, Label4 };
// The dialog's controls, one of each Control.
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::Label4) + 1;
enum class Kind { GroupBox, Panel, Button, Label, Edit };

struct ControlSpec {
  Control id;
  Kind kind;
  Control parent;  // GroupBox1 and Panel1 name themselves: their parent is the dialog
  int x, y, width, height;
  std::u16string_view text;  // "&" marks a button's accelerator
};

inline constexpr bool OnDialog(const ControlSpec& c) { return c.parent == c.id; }

inline constexpr std::array<ControlSpec, kControlCount> kControls = {{
    {Control::GroupBox1, Kind::GroupBox, Control::GroupBox1, 0, 0, 240, 69, u""},
    {Control::Label1, Kind::Label, Control::GroupBox1, 8, 8, 58, 16, u"横サイズ："},
    {Control::Edit1, Kind::Edit, Control::GroupBox1, 80, 3, 121, 24, u""},
    {Control::Label3, Kind::Label, Control::GroupBox1, 207, 11, 22, 16, u"mm"},
    {Control::Label2, Kind::Label, Control::GroupBox1, 8, 36, 58, 16, u"縦サイズ："},
    {Control::Edit2, Kind::Edit, Control::GroupBox1, 80, 33, 121, 24, u""},
    {Control::Label4, Kind::Label, Control::GroupBox1, 207, 39, 22, 24, u"mm"},
    {Control::Panel1, Kind::Panel, Control::Panel1, 0, 69, 240, 41, u""},
    {Control::Button1, Kind::Button, Control::Panel1, 4, 4, 85, 35, kOkCaption},
    {Control::Button2, Kind::Button, Control::Panel1, 100, 4, 130, 35, kCancelCaption},
}};

// Focus order; Edit1 has the focus when the dialog opens. Button1 is the default
// button (Enter), Button2 the cancel button (Escape).
inline constexpr std::array<Control, 4> kFocusOrder = {Control::Edit1, Control::Edit2,
                                                       Control::Button1, Control::Button2};

}  // namespace dialog

}  // namespace jww
