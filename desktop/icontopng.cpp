// Turns a program's 32 x 32 icon into the PNG files of the desktop's icon
// theme, one per requested size. Every size is a whole multiple of 32 and is
// scaled with nearest-neighbour sampling, so each icon pixel becomes a crisp
// square block: pixel art stays pixel art, with no blurred edges. The output
// depends on nothing but the input file, so the build makes it afresh each
// time instead of keeping generated images in the source tree.
//
// Usage: icontopng <icon.ico> <output.png> <size>

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        err << "usage: icontopng <icon.ico> <output.png> <size>\n";
        return 2;
    }
    const QImage icon(args[1]);
    if (icon.isNull() || icon.size() != QSize(32, 32)) {
        err << args[1] << ": not a 32 x 32 icon\n";
        return 1;
    }
    bool ok = false;
    const int size = args[3].toInt(&ok);
    if (!ok || size < 32 || size % 32 != 0) {
        err << args[3] << ": the size must be a whole multiple of 32\n";
        return 2;
    }
    const QImage scaled = icon.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImageWriter writer(args[2], "png");
    if (!writer.write(scaled)) {
        err << args[2] << ": " << writer.errorString() << "\n";
        return 1;
    }
    return 0;
}
