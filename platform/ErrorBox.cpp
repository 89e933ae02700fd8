#include "ErrorBox.h"

#include "Application.h"
#include "Error.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace platform {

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

    QMessageBox box(QMessageBox::Critical, applicationTitle(), withFullStop(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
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
