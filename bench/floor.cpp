// The floor of the bench: the least a window like ours costs. A plain window of
// the given outer size showing one line of Japanese text in the font our
// programs use, and nothing else.
//   floor WIDTH HEIGHT PIXELSIZE [tick]
// With "tick", the floor of a game left alone: two 1000 ms timers, one of
// which moves a 32 x 32 picture 10 pixels to and fro, as Gulpo's fish does.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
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

    QLabel fish(&window);
    QTimer swim, idle;
    if (args.value(4) == QLatin1String("tick")) {
        QPixmap picture(32, 32);
        picture.fill(Qt::blue);
        fish.setPixmap(picture);
        fish.setGeometry(240, 120, 32, 32);
        int step = -10, count = 0;
        QObject::connect(&swim, &QTimer::timeout, [&] {
            if (++count > 5) {
                count = 0;
                step = -step;
            }
            fish.move(fish.x() + step, fish.y());
        });
        int idleCount = 0;
        QObject::connect(&idle, &QTimer::timeout, [&] { idleCount = (idleCount + 1) % 11; });
        swim.start(1000);
        idle.start(1000);
    }
    window.show();
    return app.exec();
}
