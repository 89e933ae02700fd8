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

    QObject::connect(menu, &QMenu::aboutToShow, menu, [sounds, actSound] {
        platform::guarded([&] {
            const QSignalBlocker quiet(actSound);
            actSound->setChecked(sounds->isOn());
        });
    });
    return menu;
}
