#include "ErrorBox.h"

#include "Error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// Where the head of a shortened text ends, cut one code unit earlier where the
// cut would split a surrogate pair.
qsizetype cutBefore(const QString &text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() ? at - 1 : at;
}

// Whether a text would reorder the sentence it is quoted in: it holds a
// right-to-left letter or a control of the bidirectional algorithm.
bool needsIsolation(QStringView text)
{
    for (const uint c : text.toUcs4()) {
        switch (QChar::direction(char32_t(c))) {
        case QChar::DirR: case QChar::DirAL:
        case QChar::DirLRE: case QChar::DirLRO: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirPDF:
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
            return true;
        default:
            if (c == 0x200E) // the left-to-right mark
                return true;
        }
    }
    return false;
}

bool opensIsolate(QChar c)
{
    return c == u'\u2066' || c == u'\u2067' || c == u'\u2068';
}

bool opensEmbedding(QChar c)
{
    return c == u'\u202A' || c == u'\u202B' || c == u'\u202D' || c == u'\u202E';
}

// The isolates and embeddings open at a point of a text, outermost first, as
// the bidirectional algorithm matches them: a pop of an isolate (U+2069) also
// ends every embedding opened inside it, a pop of an embedding (U+202C) ends
// none outside the innermost isolate.
struct OpenControls
{
    QString open;

    void read(QChar c)
    {
        if (opensIsolate(c) || opensEmbedding(c)) {
            open += c;
        } else if (c == u'\u2069') {
            const auto isolate = std::find_if(open.crbegin(), open.crend(), opensIsolate);
            if (isolate != open.crend())
                open.truncate(open.crend() - isolate - 1);
        } else if (c == u'\u202C' && !open.isEmpty() && opensEmbedding(open.back())) {
            open.chop(1);
        }
    }
};

QString openAtEnd(QStringView text)
{
    OpenControls controls;
    for (QChar c : text)
        controls.read(c);
    return controls.open;
}

// Where the tail of a shortened text may start, at or after start. A tail that
// starts inside an isolate or embedding and opens or ends one of its own
// before that one ends would leave it open, its pop having lost its partner:
// such a tail starts after the one it started in.
qsizetype tailStart(const QString &text, qsizetype start)
{
    OpenControls controls{openAtEnd(QStringView(text).left(start))};
    bool ownControls = false;
    for (qsizetype at = start; at < text.size() && !controls.open.isEmpty(); ++at) {
        const QChar c = text.at(at);
        controls.read(c);
        if (controls.open.isEmpty())
            return ownControls ? at + 1 : start;
        ownControls = ownControls || opensIsolate(c) || opensEmbedding(c) || c == u'\u202C';
    }
    return start;
}

// What closes the isolates and embeddings that are open, innermost first.
QString closing(const QString &open)
{
    QString closers;
    for (auto c = open.crbegin(); c != open.crend(); ++c)
        closers += opensIsolate(*c) ? u'\u2069' : u'\u202C';
    return closers;
}

// The text as it fits the box on this screen: a text too long is shortened in
// the middle, its head and its tail kept, so that the box with its caption and
// button never outgrows the screen.
QString fitted(const QString &text, const QFontMetrics &metrics, const QRect &screen)
{
    // A message box grows to half the screen's width (at most 500 pixels)
    // before it wraps its text at word boundaries, and to the whole width of a
    // small screen for a word longer than that. Measured narrower, and with
    // room for the caption, the button and the margins, the text errs on the
    // short side; no word may be wider than the room.
    const int width = std::max(100, std::min(screen.width() / 2, 500) - 100);
    const int height = std::max(metrics.lineSpacing(), screen.height() - 160);
    const auto fits = [&](const QString &candidate) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, candidate);
        return needed.width() <= width && needed.height() <= height;
    };
    if (fits(text))
        return text;

    const QString ellipsis = QStringLiteral("…");
    const auto shortened = [&](qsizetype kept) {
        const qsizetype head = cutBefore(text, kept - kept / 2);
        const qsizetype tail = tailStart(text, std::max(head, cutBefore(text, text.size() - kept / 2)));
        // Whatever the head leaves open is closed before the ellipsis.
        const QString headText = text.left(head);
        return headText + closing(openAtEnd(headText)) + ellipsis + text.mid(tail);
    };
    qsizetype fitting = 0;
    qsizetype tooMany = text.size();
    while (tooMany - fitting > 1) {
        const qsizetype middle = fitting + (tooMany - fitting) / 2;
        if (fits(shortened(middle)))
            fitting = middle;
        else
            tooMany = middle;
    }
    return shortened(fitting);
}

} // namespace

QString quotedText(const QString &text)
{
    if (!needsIsolation(text))
        return text;
    return u'\u2068' + text + closing(openAtEnd(text)).remove(u'\u202C') + u'\u2069';
}

QString withFullStop(const QString &message)
{
    if (message.isEmpty() || message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

void showError(const QString &message)
{
    // A capture held by a drag or a pressed control would swallow the box's input.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();

    const QPointer<QWidget> parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString(),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    // A message quotes what the user typed: it shows as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    // The button reads "OK" in every language.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    box.setText(fitted(withFullStop(message), QFontMetrics(box.font()), screen->availableGeometry()));
    // The sentence is Japanese and runs left to right, whatever text it quotes
    // first: the label would take its direction from the first letter.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        label->setLayoutDirection(Qt::LeftToRight);
        if (auto *document = label->findChild<QTextDocument *>()) {
            QTextOption option = document->defaultTextOption();
            option.setTextDirection(Qt::LeftToRight);
            document->setDefaultTextOption(option);
        }
    }
    box.exec();
    // Without a window manager nobody hands the focus back to the window the
    // box came from: keys would reach its focused control unannounced, with no
    // focus-in to prepare it (a year box would not select its text).
    if (parent)
        parent->activateWindow();
}

void showCurrentException()
{
    try {
        throw;
    } catch (const Error &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QString());
    }
}

} // namespace platform
