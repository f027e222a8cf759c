// Saves a rectangle of the X screen as PNG: the dialog's picture in the docs and in
// `make run`'s demonstration.
// usage: grab_screen OUT.png X Y WIDTH HEIGHT
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: grab_screen OUT.png X Y WIDTH HEIGHT\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap shot =
      screen->grabWindow(0, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
  return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
