# What a tool author gets beside the library, for every package of it: the
# examples as an outside project, the format of the exchange file and the guide
# to writing tools (which the zip's README points to) with its pictures. The
# Windows zip adds its own README, the cross toolchain, a sample exchange file
# and the dialog's picture, which that README shows.
set(JWW_SDK_EXAMPLE_FILES examples/CMakeLists.txt examples/circle_tool.cpp
  examples/midpoint_labels.cpp examples/offset_copy.cpp examples/move_selection.cpp
  examples/number_circles.cpp examples/drawing_label.cpp examples/rings.cpp
  examples/enclosing_circle.cpp examples/every_kind.txt)
# The Python examples, for the Linux packages (the Windows zip has no Python
# module).
set(JWW_SDK_PYTHON_EXAMPLE_FILES examples/python/midpoint_labels.py
  examples/python/offset_copy.py examples/python/move_selection.py
  examples/python/number_circles.py examples/python/drawing_label.py examples/python/rings.py
  examples/python/enclosing_circle.py)
set(JWW_SDK_DOC_FILES docs/format.md docs/tools.md docs/form.png docs/form-win32.png
  docs/preview.png docs/preview-win32.png)
set(JWW_WINDOWS_README docs/README-windows.md)
set(JWW_WINDOWS_SAMPLE examples/JWC_TEMP.TXT)
set(JWW_WINDOWS_TOOLCHAIN cmake/mingw-w64.cmake)
set(JWW_WINDOWS_PICTURE docs/dialog-win32.png)
# Every file above, for a build that depends on them.
set(JWW_SDK_FILES ${JWW_SDK_EXAMPLE_FILES} ${JWW_SDK_PYTHON_EXAMPLE_FILES} ${JWW_SDK_DOC_FILES}
  ${JWW_WINDOWS_README} ${JWW_WINDOWS_SAMPLE} ${JWW_WINDOWS_TOOLCHAIN} ${JWW_WINDOWS_PICTURE} LICENSE)
list(TRANSFORM JWW_SDK_FILES PREPEND ${PROJECT_SOURCE_DIR}/)
