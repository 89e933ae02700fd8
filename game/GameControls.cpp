/*
 * Rescales the scene from the controls' own current geometry, with no stored layout.
 */
#include "GameControls.h"

#include "Application.h"

namespace gamecontrols {

void showStage(QWidget *window, const Stage &from, const Stage &to, int fontPixels)
{
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child dialogs are windows too, placed on the screen, not in the scene.
        if (control->isWindow() || control->property("outsideScene").toBool())
            continue;
        // from must be the stage the controls stand at now, or they land elsewhere.
        control->setGeometry(to.toWindow(from.toDesigned(control->geometry())));
        if (auto *image = qobject_cast<platform::TImage *>(control))
            image->setZoom(to.factor);
    }
    window->setFont(platform::designedFont(QStringLiteral("System"), fontPixels * to.factor));
}

} // namespace gamecontrols
