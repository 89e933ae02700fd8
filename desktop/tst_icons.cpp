// The theme icons that the installation puts in the desktop's icon theme:
// each one is its program's own 32 x 32 icon, at 32 pixel for pixel and at
// every larger size as whole square blocks of the icon's pixels, with no
// colour that the icon does not have (no blur, no smoothing).
#include <QImage>
#include <QTest>

class tst_Icons : public QObject
{
    Q_OBJECT

private slots:
    void blocksOfTheProgramIcon_data();
    void blocksOfTheProgramIcon();
};

void tst_Icons::blocksOfTheProgramIcon_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("size");
    const struct { const char *name, *icon, *id; } programs[] = {
        {"Tenro", TENRO_ICON, TENRO_ID},
        {"Gulpo", GULPO_ICON, GULPO_ID},
    };
    for (const auto &p : programs)
        for (int size : {32, 64, 128, 256})
            QTest::addRow("%s %d", p.name, size) << QString::fromUtf8(p.icon) << QString::fromUtf8(p.id) << size;
}

void tst_Icons::blocksOfTheProgramIcon()
{
    QFETCH(QString, icon);
    QFETCH(QString, id);
    QFETCH(int, size);

    const QImage source = QImage(icon).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(source.size(), QSize(32, 32));
    const QString path = QStringLiteral(THEME_DIR "/%1x%1/apps/%2.png").arg(size).arg(id);
    const QImage themed = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!themed.isNull(), qPrintable(path));
    QCOMPARE(themed.size(), QSize(size, size));

    const int factor = size / 32;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (themed.pixel(x, y) != source.pixel(x / factor, y / factor))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, the icon's %4,%5 is %6")
                                     .arg(x).arg(y).arg(themed.pixel(x, y), 8, 16)
                                     .arg(x / factor).arg(y / factor).arg(source.pixel(x / factor, y / factor), 8, 16)));
}

QTEST_MAIN(tst_Icons)
#include "tst_icons.moc"
