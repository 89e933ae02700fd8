#include <QTest>
class tst_PrintPage : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(tst_PrintPage)
#include "tst_printpage.moc"
