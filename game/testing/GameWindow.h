// One set-up for the game's suites: a fresh game, as the program starts it,
// with its window made, known as frmMain and exposed; a mouse that drives the
// window as the window system would; a watcher that notes and closes every
// message box. The window's controls are found by their names, as a user's
// tools find them. A suite keeps one GameWindow, opens it in init() and closes
// it in cleanup(); a suite that keeps settings gives them a folder of its own
// from its initMain().
#pragma once

#include "ChildMode.h"
#include "GulpoMain.h"
#include "ModalBoxWatcher.h"
#include "MouseDriver.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>

namespace testing {

class GameWindow
{
public:
    // A new game, as the program starts it without --child; false where its
    // window never came to be seen.
    [[nodiscard]] bool open()
    {
        childForThisRun = false;
        boxes.clear();
        boxes.onBox = nullptr;
        return openAgain();
    }
    // Ends the game: a popup or a drag left open goes first, then the window.
    void close()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (platform::Drag::current())
            platform::Drag::current()->cancel();
        m_window.reset();
        boxes.stop();
    }
    // Another game within the same test, as the program started anew; the
    // boxes seen so far stay noted.
    [[nodiscard]] bool openAgain()
    {
        close();
        boxes.start();
        Game = GameState();
        m_window = std::make_unique<TfrmMain>(nullptr, TfrmMain::Start{childForThisRun, playClock});
        frmMain = m_window.get();
        mouse = MouseDriver(m_window.get());
        return QTest::qWaitForWindowExposed(m_window.get());
    }

    // Child mode turned on in the game now open, kept in the settings or for
    // this game only; false where the game never came to fill the screen.
    [[nodiscard]] bool enterChildMode(bool keep = true)
    {
        m_window->childMode()->setOn(true, keep);
        return QTest::qWaitFor([this] { return m_window->isFullScreen(); });
    }

    // The settings in a folder of the suite's own: from the suite's
    // initMain(), as QSettings reads XDG_CONFIG_HOME when it is first used.
    static void useOwnSettingsFolder()
    {
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    // The file the game keeps its settings in.
    static QString settingsFile()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/tenro-gulpo/gulpo.ini");
    }

    TfrmMain *get() const { return m_window.get(); }
    TfrmMain *operator->() const { return m_window.get(); }

    platform::TImage *image(const QString &name) const { return control<platform::TImage>(name); }
    platform::Timer *timer(const QString &name) const { return control<platform::Timer>(name); }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    QLabel *label(const QString &name) const { return control<QLabel>(name); }

    // A point on the fish below imgAngry, which covers its top when the
    // picture set is shown.
    QPoint fishCentre() const { return image(QStringLiteral("imgFish"))->pos() + QPoint(16, 24); }
    // A whole drag with the left button, from the fish through the given points.
    void drag(std::initializer_list<QPoint> path)
    {
        mouse.press(Qt::LeftButton, fishCentre());
        for (QPoint at : path)
            mouse.moveTo(at);
        mouse.release(Qt::LeftButton, *(path.end() - 1));
    }

    // The window's context menu while it is open, or nullptr.
    QMenu *openMenu() const
    {
        QWidget *popup = QApplication::activePopupWidget();
        return popup && popup == menu() ? menu() : nullptr;
    }
    // The context menu, made at the first right click, or nullptr before it.
    QMenu *menu() const { return m_window->findChild<QMenu *>(QStringLiteral("GameMenu")); }
    // Opens the context menu with a right click at a point of the window; the
    // open menu, or nullptr where the click opens none.
    QMenu *rightClick(QPoint at)
    {
        mouse.press(Qt::RightButton, at);
        if (openMenu())
            mouse.release(Qt::RightButton, at); // the popup takes it and stays open
        return openMenu();
    }

    MouseDriver mouse;
    ModalBoxWatcher boxes;
    // The games opened again from now on start in child mode for their run
    // only, as gulpo --child starts them; open() starts without.
    bool childForThisRun = false;
    // The clock of child mode's play-time limit in the games opened from now
    // on; the steady clock where none.
    std::function<qint64()> playClock;

private:
    template<typename T>
    T *control(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("the game window has no %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<TfrmMain> m_window;
};

} // namespace testing
