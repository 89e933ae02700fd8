#include "ErrorBox.h"

#include "Error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace platform {

namespace {

// Where the head of a shortened text ends, cut one code unit earlier where the
// cut would split a surrogate pair.
qsizetype cutBefore(const QString &text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at).isLowSurrogate() ? at - 1 : at;
}

// The head of a shortened text, with a pop for every isolate it leaves open:
// otherwise the ellipsis and the tail would be shown inside the isolate.
QString closedHead(const QString &text, qsizetype length)
{
    QString head = text.left(length);
    int open = 0;
    for (QChar c : head) {
        if (c == u'\u2066' || c == u'\u2067' || c == u'\u2068')
            ++open;
        else if (c == u'\u2069' && open > 0)
            --open;
    }
    return head + QString(open, u'\u2069');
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
        const qsizetype tail = text.size() - cutBefore(text, text.size() - kept / 2);
        return closedHead(text, head) + ellipsis + text.right(tail);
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
