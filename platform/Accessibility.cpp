/*
 * Hands Qt a factory that it asks for an accessible interface when a control needs one: the
 * calendar gets its own class, a picture the stock widget interface with a graphic's role.
 */
#include "Accessibility.h"

#include "TCalendar.h"
#include "TCalendarAccessible.h"
#include "TImage.h"

#include <QAccessibleWidget>

namespace platform {

namespace {

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    // Called with each class name up the hierarchy, so subclasses qualify too.
    if (className == QLatin1String(TCalendar::staticMetaObject.className()))
        return new TCalendarAccessible(static_cast<QWidget *>(object));
    if (className == QLatin1String(TImage::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    // Null declines this name; Qt goes on to other factories, then to the base class's name.
    return nullptr;
}

} // namespace

void installAccessibility()
{
    // Lasts for the whole process, so repeated calls register the factory once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(createInterface);
}

} // namespace platform
