/*
 * Checks the box that reports an error: its wording, its size, its reading direction and that the
 * program runs on afterwards. A ModalBoxWatcher notes each box and answers it while showError is
 * still inside the box's own loop; its onBox hook reads geometry and label properties that are
 * gone once the box has closed. The tests compare what it noted with the message passed through
 * withFullStop. OneLine measures where characters fall on a line, to prove the reading order of
 * mixed left-to-right and right-to-left text.
 */
#include "Application.h"
#include "Error.h"
#include "ErrorBox.h"

#include "ApplicationTestMain.h"
#include "ModalBoxWatcher.h"

#include "StrToInt.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

// Throws from a slot, as a window's handler would.
class Thrower : public QObject
{
    Q_OBJECT
public slots:
    // The text has no full stop, so the box is expected to add one.
    void fail() { throw platform::Error(QStringLiteral("日付に変換できない値が渡されました")); }
};

// A text laid out on one long line in a direction (auto: the text's own), to
// see where each of its positions falls.
class OneLine
{
public:
    // The width is far more than any text here needs, so all of it stays on the single line
    // created and positions can be compared by x alone. The line can be measured only after
    // endLayout().
    OneLine(const QString &text, Qt::LayoutDirection direction)
        : m_layout(text, QApplication::font())
    {
        QTextOption option;
        option.setTextDirection(direction);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_line.setLineWidth(1000000);
        m_layout.endLayout();
    }

    // Takes positions from 0 to the length of the text; the length itself gives the edge after the
    // last character.
    qreal x(qsizetype position) const { return m_line.cursorToX(int(position)); }

private:
    // Declared before m_line, which refers to this layout and is of use only while it exists.
    QTextLayout m_layout;
    QTextLine m_line;
};

class tst_ErrorBox : public QObject
{
    Q_OBJECT
private slots:
    void fullStop_data();
    void fullStop();
    void exceptionFromTickShowsBoxAndLoopGoesOn();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void readsLeftToRight_data();
    void readsLeftToRight();
    void markupShowsAsTyped_data();
    void markupShowsAsTyped();
};

// A full stop, a comma or a blank at the end keeps the message as it is; a letter or a slash gets
// a full stop. The ideographic full stop does not count as one, so that row ends in both.
void tst_ErrorBox::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("japanese") << "'x' は整数ではありません" << "'x' は整数ではありません.";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("ends with full stop") << "done." << "done.";
    QTest::newRow("ends with blank") << "done " << "done ";
    QTest::newRow("ends with comma") << "a," << "a,";
    QTest::newRow("ends with slash") << "a/" << "a/.";
    QTest::newRow("ends with letter") << "abc" << "abc.";
    QTest::newRow("ends with ideographic full stop") << "終了。" << "終了。.";
}

void tst_ErrorBox::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(platform::withFullStop(message), shown);
}

// The exception leaves a slot called from the event loop. It must end as an error box and not stop
// the loop.
void tst_ErrorBox::exceptionFromTickShowsBoxAndLoopGoesOn()
{
    Thrower thrower;
    QTimer tick;
    // One shot gives one exception; a repeating timer would throw again while the first box is
    // open.
    tick.setSingleShot(true);
    connect(&tick, &QTimer::timeout, &thrower, &Thrower::fail);

    // The box runs a loop of its own; the watcher notes it there and answers it.
    testing::ModalBoxWatcher boxes;
    tick.start(0);
    QTRY_VERIFY(boxes.count() > 0);

    const testing::SeenBox seen = boxes.last();
    QCOMPARE(seen.caption, QStringLiteral("Tst_errorbox"));
    QCOMPARE(seen.text, QStringLiteral("日付に変換できない値が渡されました."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);

    // The loop goes on: later events are still handled.
    bool later = false;
    // Runs only if the loop still handles events once the box has been answered.
    QTimer::singleShot(0, this, [&later] { later = true; });
    QTRY_VERIFY(later);
}

// Long messages are cut, and the rows differ in what makes them long: many lines, one line with no
// place to break, blanks to break at, or direction marks that a cut could separate.
void tst_ErrorBox::fitsTheScreen_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shortened");
    QStringList lines;
    for (int i = 1; i <= 20000; ++i)
        lines << QStringLiteral("行%1").arg(i);
    QTest::newRow("a line") << "'20x1' は整数ではありません" << false;
    QTest::newRow("a few lines") << "'1\n2\n3\n4\n5' は整数ではありません" << false;
    QTest::newRow("20,000 lines") << "'" + lines.join(u'\n') + "' は整数ではありません" << true;
    QTest::newRow("one line of 100,000 characters")
        << "'" + QString(100000, u'9') + "' は整数ではありません" << true;
    // 33333 repeats of three characters, so 99,999 in the quotes.
    QTest::newRow("100,000 characters with blanks")
        << "'" + QStringLiteral("12 ").repeated(33333) + "' は整数ではありません" << true;
    QTest::newRow("ends in a letter") << QString(100000, u'a') << true;
    // The isolate opens at the start and closes near the end, so a cut in the middle separates the
    // two marks.
    QTest::newRow("an isolate cut in two")
        << "'\u2068" + QString(50000, QChar(0x05D0)) + "\u2069' は整数ではありません" << true;
    QTest::newRow("Hebrew first") << "'\u2068שנה 2025 עברית\u2069' は整数ではありません" << false;
    // The override stands near the end and the isolate that holds it opens at the start, so the
    // cut falls between them.
    QTest::newRow("an override cut from its isolate")
        << "'\u2068" + QString(3000, u'x') + "\u202Eabc\u2069' は整数ではありません" << true;
}

// The box has to lie wholly on the screen with its frame, whatever the length, and a shortened
// text must keep the beginning and end of the message.
void tst_ErrorBox::fitsTheScreen()
{
    QFETCH(QString, message);
    QFETCH(bool, shortened);

    testing::ModalBoxWatcher boxes;
    QRect frame;
    QRect screen;
    // Measured while the box is open, since it is out of reach after showError returns.
    boxes.onBox = [&](QMessageBox *box) {
        frame = box->frameGeometry();
        screen = box->screen()->availableGeometry();
    };
    platform::showError(message);
    QCOMPARE(boxes.count(), 1);
    const testing::SeenBox seen = boxes.last();
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(frame.width())
                                                .arg(frame.height()).arg(frame.x()).arg(frame.y())));
    QCOMPARE(seen.caption, QStringLiteral("Tst_errorbox"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);

    const QString full = platform::withFullStop(message);
    // A short message is shown whole, so the checks on the cut do not apply.
    if (!shortened) {
        QCOMPARE(seen.text, full);
        return;
    }
    // Head and tail kept around one ellipsis, the full stop rule as before.
    QVERIFY(seen.text.size() < full.size() / 4);
    const qsizetype cut = seen.text.indexOf(QStringLiteral("…"));
    QVERIFY(cut > 0);
    // The head may carry an added closing mark that the message does not have there, so closing
    // marks are taken out before comparing.
    QVERIFY(full.startsWith(seen.text.left(cut).remove(QChar(0x2069))));
    QVERIFY(full.endsWith(seen.text.mid(cut + 1)));
    // The difference counts the ellipsis too, so at least ten characters of the tail are left.
    QVERIFY(seen.text.size() - cut > 10);
    QCOMPARE(seen.text.back(), full.back());
    // An isolate opened before the cut closes before the ellipsis.
    const QString head = seen.text.left(cut);
    QCOMPARE(head.count(QChar(0x2068)), head.count(QChar(0x2069)));
}

// These texts hold right-to-left letters or marks that could turn the sentence around them. The
// long ones add a cut at which a mark could stay open, and the Latin row is the plain case.
void tst_ErrorBox::readsLeftToRight_data()
{
    QTest::addColumn<QString>("text"); // typed into the year box
    QTest::newRow("right-to-left override") << "\u202E2001";
    QTest::newRow("right-to-left embedding") << "\u202B20x1";
    QTest::newRow("right-to-left isolate, unclosed") << "\u20672001";
    QTest::newRow("Hebrew") << "שנה";
    QTest::newRow("Hebrew and digits") << "שנה 2025 עברית";
    QTest::newRow("Arabic and digits") << "سنة 2001";
    QTest::newRow("Arabic and Arabic digits") << "سنة ٢٠٢٥";
    QTest::newRow("an override in a long text") << QString(3000, u'x') + "\u202Eabc";
    QTest::newRow("an embedding in a long text") << QString(3000, u'x') + "\u202Babc\u202C" + QString(3000, u'y');
    QTest::newRow("an override before a long text") << "\u202Eabc" + QString(3000, u'x');
    QTest::newRow("Latin") << "year";
}

// The refusal of a text that is no number reads left to right around the
// quoted text whatever it holds: laid out on its own, its Japanese part
// follows the quote in order; in the box, the paragraph runs left to right
// and a shortened text leaves nothing open, so the sentence and its full
// stop read in order.
void tst_ErrorBox::readsLeftToRight()
{
    QFETCH(QString, text);
    const QString message = platform::notIntegerMessage(text);
    {
        const QString full = platform::withFullStop(message);
        // With the automatic direction the text itself decides how the line runs, so the message
        // has to keep its order without help from the box.
        const OneLine line(full, Qt::LayoutDirectionAuto);
        // Searched from the end, so the characters found belong to the sentence after the quote.
        const qsizetype first = full.lastIndexOf(u'は');
        const qsizetype last = full.lastIndexOf(u'ん');
        QVERIFY(line.x(first) < line.x(last));
        QVERIFY(line.x(0) < line.x(first));
        QVERIFY(line.x(last) < line.x(full.size() - 1));
    }

    testing::ModalBoxWatcher boxes;
    // Starts as a value the test does not accept, so a hook that never ran would fail the
    // comparison.
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    boxes.onBox = [&](QMessageBox *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        // Where the label keeps its text in a document, the direction of that paragraph is what
        // shows; otherwise the label's own counts.
        auto *document = label ? label->findChild<QTextDocument *>() : nullptr;
        direction = document ? document->firstBlock().textDirection() : label->layoutDirection();
    };
    platform::showError(message);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(direction, Qt::LeftToRight);

    const QString shown = boxes.last().text;
    const OneLine line(shown, Qt::LeftToRight);
    const qsizetype first = shown.lastIndexOf(u'は');
    const qsizetype last = shown.lastIndexOf(u'ん');
    QVERIFY(line.x(first) < line.x(last));
    QVERIFY(line.x(last) < line.x(shown.size() - 1));
    // The full stop itself advances to the right, so nothing before it has left a right-to-left
    // run open.
    QVERIFY(line.x(shown.size() - 1) < line.x(shown.size()));
}

void tst_ErrorBox::markupShowsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("bold tags") << "<b>1</b>";
    QTest::newRow("a line break tag") << "20<br>01";
    QTest::newRow("an image") << "<img src=\"x\">";
}

// What the user typed is shown as typed, tags and all, never as markup.
void tst_ErrorBox::markupShowsAsTyped()
{
    // Each text is put into the message as it is, without escaping, so the box has to treat the
    // tags as plain characters.
    QFETCH(QString, text);
    const QString message = QStringLiteral("'%1' は整数ではありません").arg(text);
    // Makes sure the row means something: a label left to detect the format would take this
    // message for markup.
    QVERIFY(Qt::mightBeRichText(message));
    testing::ModalBoxWatcher boxes;
    Qt::TextFormat format = Qt::AutoText;
    boxes.onBox = [&](QMessageBox *box) {
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            format = label->textFormat();
    };
    platform::showError(message);
    QCOMPARE(boxes.count(), 1);
    // The text alone would match even if the label drew the tags as markup, so the format is
    // checked as well.
    QCOMPARE(boxes.last().text, platform::withFullStop(message));
    QCOMPARE(format, Qt::PlainText);
}

APPLICATION_TEST_MAIN(tst_ErrorBox)

#include "tst_errorbox.moc"
