// Program start of the rectangle tool on Qt: the dialog is the main window, and the
// program ends with exit code 0 whatever the user chose.
#include <QApplication>
#include <QIcon>

#include "DialogLayout.h"
#include "qt/RectangleDialog.h"

int main(int, char** argv) {
  // The dialog is laid out in pixels for 96 dpi and is not scaled for other screens.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // The tool takes no command-line arguments, not even the toolkit's own.
  int argc = 1;
  char* args[] = {argv[0], nullptr};
  QApplication app(argc, args);
  const QString title = QString::fromUtf16(jww::dialog::kTitle.data(), jww::dialog::kTitle.size());
  app.setApplicationName(QStringLiteral("rectangle"));
  app.setApplicationDisplayName(title);
  app.setWindowIcon(QIcon(QStringLiteral(":/rectangle.png")));

  jww::qtdialog::RectangleDialog dialog;
  dialog.setWindowIcon(app.windowIcon());
  dialog.show();
  app.exec();
  return 0;
}
