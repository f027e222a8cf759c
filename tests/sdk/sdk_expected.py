"""What the SDK's tests on Linux and on Windows expect of it: the public
headers it installs, and the lines each example tool writes back into
JWC_TEMP.TXT for the host's built-in sample drawing (layer group 0, layer 1,
colour 2; three segments of a polyline, 160, 100 and 160 long)."""

# The Python examples, as the Linux packages carry them.
PYTHON_EXAMPLE_FILES = tuple(f"python/{t}.py" for t in (
    "midpoint_labels", "offset_copy", "move_selection", "number_circles", "drawing_label",
    "rings", "enclosing_circle"))
# The guide's files beside the format's.
GUIDE_FILES = ("tools.md", "form.png", "form-win32.png", "preview.png", "preview-win32.png")

# The examples as an outside project, as the packages carry them.
EXAMPLE_FILES = ("CMakeLists.txt", "circle_tool.cpp", "midpoint_labels.cpp", "offset_copy.cpp",
                 "move_selection.cpp", "number_circles.cpp", "drawing_label.cpp", "rings.cpp",
                 "enclosing_circle.cpp", "every_kind.txt")

PUBLIC_HEADERS = {"exchange/JwwGaibu.h", "exchange/CommandBuffer.h", "exchange/JwwRecords.h",
                  "exchange/LargeArray.h", "exchange/JwwVersion.h", "support/JwwExport.h",
                  "support/JwwFileFailure.h", "support/MyFunc.h", "support/ToolServices.h",
                  "form/JwwForm.h", "exchange/JwwEntities.h", "exchange/JwwRun.h",
                  "exchange/JwwText.h", "exchange/JwwTransform.h", "exchange/JwwExtents.h"}
# The form kit's helpers for a Win32 dialog of one's own, in the Windows SDK only.
WINDOWS_PUBLIC_HEADERS = {"form/win32/JwwDialogWindow.h"}
# Its helpers for a Qt dialog of one's own, in the Linux SDK only.
QT_PUBLIC_HEADERS = {"form/qt/JwwQtText.h"}

# The form kit beside the library: its static library and its CMake targets.
FORM_LIBRARY = "libjwwform.a"
FORM_PACKAGE_FILES = {"JwwExchangeFormTargets.cmake"}

EXPECTED = {
    "circle_tool": ["lg0", "ly1", "ci 0 0 25", 'ch 0 30 1 0 "半径 25'],
    "midpoint_labels": ["lg0", "ly1", "lc2",
                        "ci 100 20 2", 'ch 103 23 1 0 "160',
                        "ci 180 70 2", 'ch 183 73 1 0 "100',
                        "ci 100 120 2", 'ch 103 123 1 0 "160'],
}


def moved(dx, dy):
    """The sample drawing's entities sent back by S_EntAllp after S_Init, moved
    by (dx, dy): the circle, arc, text, point and solid in drawing order with the
    attribute lines each needs, then the polyline as one block."""
    def n(v):
        return f"{v:g}"

    def xy(*p):
        return " ".join(n(v + (dx if k % 2 == 0 else dy)) for k, v in enumerate(p))

    return ["lc6", "lt1", "lw1", f"ci {xy(260, 70)} 40", f"ci {xy(260, 70)} 60 0 90 0.5 30",
            "cn1", "cc0", 'cn"$<ＭＳ ゴシック>', f'ch {xy(20, 150)} 1 0 "見本の図面', "pn5",
            f"pt {xy(320, 200)}", "ly2", "lc10 255", f"sl {xy(300, 20, 380, 20, 380, 60)}",
            "ly1", "lc2", "pl", xy(20, 20, 180, 20), xy(180, 20, 180, 120),
            xy(180, 120, 20, 120), "#"]


# The example tools of docs/tools.md, in C++ and in Python alike. The host's
# default font is given as <ＭＳ ゴシック>; the selection has 8 entities.
EXPECTED.update({
    # The copy repeats only the attribute lines that change between entities.
    "offset_copy": ["lg0", "ly1"] + moved(0, 0) + [
        line for line in moved(20, -20)
        if line not in ("lt1", "lw1", "cn1", "cc0", 'cn"$<ＭＳ ゴシック>', "pn5")],
    "move_selection": ["lg0", "ly1"] + moved(100, 0),
    "number_circles": ["lg0", "ly1", "cn1", 'ch 260 70 1 0 "1', 'ch 260 70 1 0 "2'],
    "drawing_label": ["lg0", "ly1", 'ch 10 10 1 0 "図面 見本.drawing: 8 個'],
})
