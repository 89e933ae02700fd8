#include "GameMenu.h"

#include "ErrorBox.h"
#include "Sounds.h"

QMenu *createGameMenu(Sounds *sounds, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("GameMenu"));

    QAction *actSound = menu->addAction(QStringLiteral("音を鳴らす"));
    actSound->setObjectName(QStringLiteral("actSound"));
    actSound->setCheckable(true);
    QObject::connect(actSound, &QAction::toggled, menu, [sounds](bool on) {
        platform::guarded([&] { sounds->setOn(on); });
    });

    QAction *actFullScreen = menu->addAction(QStringLiteral("全画面表示"));
    actFullScreen->setObjectName(QStringLiteral("actFullScreen"));
    actFullScreen->setCheckable(true);
    // The window takes F11 itself; the menu only shows the key.
    actFullScreen->setShortcut(Qt::Key_F11);
    actFullScreen->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(actFullScreen, &QAction::toggled, menu, [parent](bool on) {
        platform::guarded([&] { on ? parent->showFullScreen() : parent->showNormal(); });
    });

    QObject::connect(menu, &QMenu::aboutToShow, menu, [sounds, actSound, actFullScreen, parent] {
        platform::guarded([&] {
            const QSignalBlocker quiet(actSound);
            actSound->setChecked(sounds->isOn());
            const QSignalBlocker quietToo(actFullScreen);
            actFullScreen->setChecked(parent->isFullScreen());
        });
    });
    return menu;
}
