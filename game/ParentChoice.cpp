/*
 * Builds a panel over the whole window with sound, volume and play-time controls above three
 * closing buttons. Settings take effect as they are changed: the sound ones go straight to Sounds,
 * the time limit is stored through PlayTime and then announced by minutesChanged. The buttons and
 * Escape all end in choose, which emits chosen once and has the panel delete itself. An event
 * filter on the window keeps the panel and its box in place when the window is resized.
 */
#include "ParentChoice.h"

#include "ErrorBox.h"
#include "PlayTime.h"
#include "Sounds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A row of choices, one of them checked, each button named name + its value.
QButtonGroup *choiceRow(QGridLayout *grid, int row, const QString &caption, const QString &name,
                        const QList<std::pair<QString, int>> &choices, int checked, QWidget *parent)
{
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto *group = new QButtonGroup(parent);
    int column = 1;
    for (const auto &[text, value] : choices) {
        auto *option = new QRadioButton(text, parent);
        option->setObjectName(name + QString::number(value));
        option->setChecked(value == checked);
        // The value doubles as the button's id, which idClicked hands back, so no lookup is
        // needed. It must not be -1, which QButtonGroup takes as a request to pick an id itself.
        group->addButton(option, value);
        grid->addWidget(option, row, column++);
    }
    return group;
}

} // namespace

ParentChoice::ParentChoice(Sounds *sounds, QWidget *window)
    : QWidget(window), m_minutes(PlayTime::keptMinutes())
{
    setObjectName(QStringLiteral("ParentChoice"));
    // Not part of the scene: it covers the window at any scale.
    setProperty("outsideScene", true);
    setGeometry(window->rect());
    // A child widget does not follow its parent's size by itself, so the window's resize events
    // are watched.
    window->installEventFilter(this);

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("ParentChoiceBox"));
    box->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("おうちの方へ"), box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    auto *grid = new QGridLayout;
    auto *sound = new QCheckBox(QStringLiteral("音を鳴らす"), box);
    sound->setObjectName(QStringLiteral("chkSound"));
    // Set before the connect, so that showing the present state does not call setOn.
    sound->setChecked(sounds->isOn());
    connect(sound, &QCheckBox::toggled, this, [sounds](bool on) {
        platform::guarded([&] { sounds->setOn(on); });
    });
    // Five columns are the widest row below: a caption and four time limits.
    grid->addWidget(sound, 0, 0, 1, 5);
    QButtonGroup *volumes = choiceRow(grid, 1, QStringLiteral("音の大きさ"), QStringLiteral("optVolume"),
                                      {{QStringLiteral("大"), int(Sounds::Volume::Loud)},
                                       {QStringLiteral("中"), int(Sounds::Volume::Medium)},
                                       {QStringLiteral("小"), int(Sounds::Volume::Soft)}},
                                      int(sounds->volume()), box);
    connect(volumes, &QButtonGroup::idClicked, this, [sounds](int volume) {
        platform::guarded([&] { sounds->setVolume(Sounds::Volume(volume)); });
    });
    QList<std::pair<QString, int>> limits;
    for (int minutes : PlayTime::choices())
        limits.append({minutes ? QStringLiteral("%1分").arg(minutes) : QStringLiteral("なし"), minutes});
    QButtonGroup *minutes = choiceRow(grid, 2, QStringLiteral("遊ぶ時間"), QStringLiteral("optMinutes"),
                                      limits, m_minutes, box);
    connect(minutes, &QButtonGroup::idClicked, this, [this](int chosen) {
        platform::guarded([&] {
            // A click on the option already checked is reported too; it neither stores nor
            // announces anything.
            if (chosen == m_minutes)
                return;
            m_minutes = chosen;
            // Stored before the signal, so that a slot reading either minutes() or the settings
            // finds the new limit.
            PlayTime::keepMinutes(chosen);
            emit minutesChanged(chosen);
        });
    });
    column->addLayout(grid);

    const std::pair<const char *, Choice> choices[] = {{"つづける", Choice::GoOn},
                                                       {"こどもモードをやめる", Choice::LeaveChildMode},
                                                       {"ゲームを終わる", Choice::EndGame}};
    // Matched to choices by index, so both arrays must keep the same order.
    const char *names[] = {"btnGoOn", "btnLeaveChildMode", "btnEndGame"};
    auto *buttons = new QHBoxLayout;
    QPushButton *goOn = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(choices[i].first), box);
        button->setObjectName(QString::fromLatin1(names[i]));
        const Choice choice = choices[i].second;
        connect(button, &QPushButton::clicked, this, [this, choice] { choose(choice); });
        buttons->addWidget(button);
        // Keeps the first button made, so GoOn has to stay first in choices to get the focus.
        goOn = goOn ? goOn : button;
    }
    column->addLayout(buttons);

    // The box needs its final size before it is centred: 400 wide in a window of 640, it goes to x
    // = 120.
    box->adjustSize();
    box->move((width() - box->width()) / 2, (height() - box->height()) / 2);
    show();
    raise();
    goOn->setFocus();
}

bool ParentChoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (auto *box = findChild<QWidget *>(QStringLiteral("ParentChoiceBox")))
            box->move((width() - box->width()) / 2, (height() - box->height()) / 2);
    }
    return false;
}

void ParentChoice::keyPressEvent(QKeyEvent *event)
{
    // No key reaches the game behind; Escape goes on playing.
    if (event->key() == Qt::Key_Escape)
        choose(Choice::GoOn);
    event->accept();
}

void ParentChoice::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would travel on to the parent, the game window.
    event->accept();
}

void ParentChoice::paintEvent(QPaintEvent *)
{
    // The game shows through, paler, around the box.
    QPainter painter(this);
    // White at an alpha of 200 out of 255: a black pixel behind shows as a grey of 200.
    painter.fillRect(rect(), QColor(255, 255, 255, 200));
    // The box paints its own background over this afterwards, so only a green rim two pixels wide
    // is left.
    if (auto *box = findChild<QWidget *>(QStringLiteral("ParentChoiceBox")))
        painter.fillRect(box->geometry().adjusted(-2, -2, 2, 2), QColor(0x00, 0x80, 0x00));
}

void ParentChoice::choose(Choice choice)
{
    platform::guarded([&] {
        if (m_chosen)
            return;
        // Set before the signal, so that a second choice is dropped, even one made from a slot of
        // chosen or before the deletion happens.
        m_chosen = true;
        hide();
        emit chosen(choice);
        // Deferred because the call may come from the clicked signal of a button this panel owns.
        deleteLater();
    });
}
