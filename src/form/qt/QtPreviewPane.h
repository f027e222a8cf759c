// The preview pane on Qt: the selection painted once into an image of its own
// for the pane's view, the tool's picture into another on top, each a slice
// at a time from a zero timer so that no picture holds the dialog up; the
// previewer's news handed over to the dialog's thread by a queued call.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "src/form/PreviewPane.h"

namespace jww::detail::form {

class QtPreviewPane : public QWidget {
 public:
  QtPreviewPane(Previewer& previewer, QWidget* parent);
  ~QtPreviewPane() override;

  // The values as they stand, acceptable or not (null).
  void Show(const Texts* texts);
  // Whether the pane shows all it has for the values as they stand: no picture
  // being made or left to paint.
  bool Settled() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refresh();
  void PaintSlice();

  Previewer& previewer_;
  Previewer::Frame frame_;
  PaneView view_;
  QImage selection_, tool_;
  Painting selectionPainting_, toolPainting_;
  std::uint64_t selectionMade_ = ~std::uint64_t{0}, toolMade_ = ~std::uint64_t{0};
  bool toolCurrent_ = false;
  QTimer slices_;  // paints the next slice
  QTimer watch_;   // asks again while a picture is being made, for the bound
};

}  // namespace jww::detail::form
