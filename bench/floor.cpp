// The floor of the bench: the least a window like ours costs. A plain window of
// the given outer size showing one line of Japanese text in the font our
// programs use, and nothing else.
//   floor WIDTH HEIGHT PIXELSIZE

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int width = args.value(1, QStringLiteral("626")).toInt();
    const int height = args.value(2, QStringLiteral("477")).toInt();
    const int pixelSize = args.value(3, QStringLiteral("13")).toInt();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(width, height);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(pixelSize);
    QLabel line(QStringLiteral("Gulpoに魚を食べさせてください"), &window);
    line.setFont(font);
    line.move(8, 8);
    window.show();
    return app.exec();
}
