/*
 * Builds the menu once and ties it to the game's objects in both directions. A toggle or a picked
 * volume goes straight out to sounds, child or parent, and each time the menu is about to show,
 * their present state is read back into the check marks. The lambdas hold plain pointers, so
 * sounds and child must live as long as the menu can be used.
 */
#include "GameMenu.h"

#include "ChildMode.h"
#include "ErrorBox.h"
#include "Sounds.h"

#include <QActionGroup>

QMenu *createGameMenu(Sounds *sounds, ChildMode *child, QWidget *parent)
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
    // Widget context keeps F11 with the menu that holds the action, so it does not compete with
    // the window's keyPressEvent.
    actFullScreen->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(actFullScreen, &QAction::toggled, menu, [parent](bool on) {
        platform::guarded([&] { on ? parent->showFullScreen() : parent->showNormal(); });
    });

    QMenu *mnuVolume = menu->addMenu(QStringLiteral("音の大きさ"));
    mnuVolume->setObjectName(QStringLiteral("mnuVolume"));
    // A QActionGroup is exclusive by default: checking one level unchecks the last.
    auto *volumes = new QActionGroup(mnuVolume);
    const std::pair<const char *, Sounds::Volume> levels[] = {
        {"大", Sounds::Volume::Loud}, {"中", Sounds::Volume::Medium}, {"小", Sounds::Volume::Soft}};
    for (const auto &[caption, volume] : levels) {
        QAction *level = mnuVolume->addAction(QString::fromUtf8(caption));
        level->setCheckable(true);
        level->setData(int(volume));
        volumes->addAction(level);
        QObject::connect(level, &QAction::triggered, menu, [sounds, volume] {
            platform::guarded([&] { sounds->setVolume(volume); });
        });
    }

    QAction *actChild = menu->addAction(QStringLiteral("こどもモード"));
    actChild->setObjectName(QStringLiteral("actChild"));
    actChild->setCheckable(true);
    QObject::connect(actChild, &QAction::toggled, menu, [child](bool on) {
        platform::guarded([&] { child->setOn(on); });
    });

    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [sounds, child, actSound, actFullScreen, actChild, volumes, parent] {
        platform::guarded([&] {
            // setChecked() emits toggled when the mark changes, which would send the state just
            // read back out as a new command. The volume entries need no blocker, as they listen
            // to triggered, which setChecked() does not emit.
            const QSignalBlocker quiet(actSound);
            actSound->setChecked(sounds->isOn());
            const QSignalBlocker quietToo(actFullScreen);
            actFullScreen->setChecked(parent->isFullScreen());
            actFullScreen->setEnabled(!child->isOn());
            const QSignalBlocker quietChild(actChild);
            actChild->setChecked(child->isOn());
            for (QAction *level : volumes->actions())
                level->setChecked(level->data().toInt() == int(sounds->volume()));
        });
    });
    return menu;
}
