// Turns picture files into C++ source at build time: each picture's pixels as
// 32-bit ARGB words, stored with platform::storePictures under the path the
// program loads it by. The program then shows its pictures without a decoder
// or an image-format plugin; the files stay the source.
// Usage: storepictures <output.cpp> <path>=<file>...
//   e.g. storepictures pictures.cpp :/pictures/Happy.bmp=/src/Happy.bmp

#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: storepictures <output.cpp> <path>=<file>...\n");
        return 2;
    }
    QString source;
    QTextStream out(&source);
    out << "// Made by storepictures from the picture files; not to be edited.\n"
           "#include \"TImage.h\"\n\n#include <QtGlobal>\n\n#include <iterator>\n\nnamespace {\n\n";
    QStringList entries;
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype split = argument.indexOf(u'=');
        if (split <= 0) {
            std::fprintf(stderr, "storepictures: %s is not <path>=<file>\n", argv[i]);
            return 2;
        }
        const QString path = argument.left(split);
        const QString file = argument.mid(split + 1);
        const QImage image = QImage(file).convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "storepictures: cannot read %s\n", qPrintable(file));
            return 1;
        }
        const QString name = QStringLiteral("picture%1").arg(i - 2);
        out << "// " << file.section(u'/', -1) << "\nconst quint32 " << name << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out << ((x % 8) ? " " : "\n    ") << "0x" << QString::number(line[x], 16) << "u,";
        }
        out << "\n};\n\n";
        entries << QStringLiteral("    {\"%1\", %2, %3, %4},\n")
                       .arg(path).arg(image.width()).arg(image.height()).arg(name);
    }
    out << "const platform::StoredPicture pictures[] = {\n" << entries.join(QString()) << "};\n\n"
        << "void store()\n{\n    platform::storePictures(pictures, std::size(pictures));\n}\n\n"
        << "} // namespace\n\nQ_CONSTRUCTOR_FUNCTION(store)\n";
    out.flush();

    QFile file(QString::fromLocal8Bit(argv[1]));
    // Written only when changed, so that an unchanged picture set compiles nothing.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == source.toUtf8())
        return 0;
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(source.toUtf8()) != source.toUtf8().size()) {
        std::fprintf(stderr, "storepictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
