#include "GulpoMain.h"

#include "Announcements.h"
#include "Application.h"
#include "CarryMode.h"
#include "ChildMode.h"
#include "ErrorBox.h"
#include "GameControls.h"
#include "GameMenu.h"
#include "KeyboardFeeding.h"
#include "LiftCue.h"
#include "PlayHint.h"
#include "ScreenCentredBox.h"
#include "SwitchPlay.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QTimer>


using platform::TImage;
using platform::Timer;
using Sound = Sounds::Sound;

GameState Game;
TfrmMain *frmMain = nullptr;

namespace {

// The window as designed: its frame's top-left on the screen and its outer
// size, laid out for a frame 4 pixels wide and a caption bar 19 pixels high.
// Positions and sizes are pixels, never scaled.
constexpr QPoint DesignedPosition(185, 94);
constexpr QSize DesignedOuterSize(575, 405);
constexpr int DesignedFrame = 4;
constexpr int DesignedCaption = 19;
// The window's text, in the designed face at this many pixels.
constexpr int DesignedFontPixels = 14;
constexpr QSize ClientSize(DesignedOuterSize.width() - 2 * DesignedFrame,
                           DesignedOuterSize.height() - 2 * DesignedFrame - DesignedCaption);

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : TfrmMain(parent, Start())
{
}

TfrmMain::TfrmMain(QWidget *parent, Start start)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(platform::applicationTitle());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFont(platform::designedFont(QStringLiteral("System"), DesignedFontPixels));
    move(DesignedPosition);
    resize(ClientSize);

    createControls();
    bindEvents();
    m_sounds = std::make_unique<Sounds>();
    btnEnd->setFocus();

    platform::guarded([this] { FormCreate(); });
    m_keyboardFeeding = new KeyboardFeeding({this, btnEnd, btnDisplay},
                                          std::bind_front(&TfrmMain::liftFishByKeyboard, this), this);
    imgFish->setAccessibleDescription(QStringLiteral("矢印キーで持ち上げて動かし、EnterかSpaceで放します"));
    // Gulpo is silent while he cannot be seen.
    m_sounds->setAudible([this] { return isVisible() && !isMinimized(); });
    m_childMode = new ChildMode({this, btnEnd, btnDisplay, {m_pictureSet.begin(), m_pictureSet.end()},
                                 std::bind_front(&TfrmMain::setFullScreen, this), m_sounds.get(),
                                 imgFish, {timFish, timGulpo, timKutta}, [this](Face face) { ShowFace(face); },
                                 start.playClock},
                                this);
    const auto inChildMode = [this] { return m_childMode->isOn(); };
    m_carry = new CarryMode(inChildMode, this);
    m_switchPlay = new SwitchPlay({this, btnEnd, btnDisplay}, imgGulpo->geometry(),
                                  {inChildMode, [this] { return liftFishByKeyboard({}, false); },
                                   [this](QPoint scene) { return m_stage.toWindow(scene); }}, this);
    platform::guarded([this, &start] {
        if (start.child || ChildMode::kept())
            m_childMode->setOn(true, false);
    });
    m_hint = new PlayHint(this, imgFish, imgGulpo, inChildMode, this);
    // The window is designed visible: it shows as the last step of its creation.
    show();
}

TfrmMain::~TfrmMain()
{
    // They watch the window's events, which go on while QWidget takes it down.
    delete m_hint;
    delete m_childMode;
    delete m_keyboardFeeding;
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::createControls()
{
    // Creation order is also the order of the component list and the stacking
    // order: a later picture lies over an earlier one, the buttons over all.
    static const gamecontrols::ControlRow<TfrmMain> rows[] = {
        // name          field                   left top  w    h    on     auto   stretch picture, caption
        {"imgGulpo",     &TfrmMain::imgGulpo,     399, 148, 106, 117, true,  false, false, nullptr, "Gulpo"},
        {"imgFish",      &TfrmMain::imgFish,      328, 216, 32,  32,  true,  true,  false, ":/pictures/FishL4.ico", "泳いでいる魚"},
        {"imgHappy",     &TfrmMain::imgHappy,     12,  24,  97,  113, false, true,  false, ":/pictures/Happy.bmp", "うれしい"},
        {"imgSleep",     &TfrmMain::imgSleep,     118, 24,  97,  113, false, true,  false, ":/pictures/Sleep.bmp", "眠っている"},
        {"imgWeep",      &TfrmMain::imgWeep,      322, 24,  97,  113, false, true,  false, ":/pictures/Weep.bmp", "泣いている"},
        {"imgAngry",     &TfrmMain::imgAngry,     220, 24,  97,  113, false, true,  false, ":/pictures/Angry.bmp", "怒っている"},
        {"imgGaoh",      &TfrmMain::imgGaoh,      118, 142, 97,  113, false, true,  true,  ":/pictures/Gaoh.bmp", "口を開けている"},
        {"imgFishL1",    &TfrmMain::imgFishL1,    48,  272, 33,  33,  false, false, false, ":/pictures/FishL1.ico", "左向きの魚1"},
        {"imgFishL2",    &TfrmMain::imgFishL2,    96,  272, 33,  33,  false, false, false, ":/pictures/FishL2.ico", "左向きの魚2"},
        {"imgFishL3",    &TfrmMain::imgFishL3,    144, 272, 33,  33,  false, false, false, ":/pictures/FishL3.ico", "左向きの魚3"},
        {"imgFishL4",    &TfrmMain::imgFishL4,    192, 272, 33,  33,  false, false, false, ":/pictures/FishL4.ico", "左向きの魚4"},
        {"imgFishLeft",  &TfrmMain::imgFishLeft,  312, 320, 33,  33,  false, false, false, ":/pictures/FishL5.ico", "今の魚・左向き"},
        {"imgFishRight", &TfrmMain::imgFishRight, 360, 320, 33,  33,  false, false, false, ":/pictures/FishR5.ico", "今の魚・右向き"},
        {"imgFishL5",    &TfrmMain::imgFishL5,    240, 272, 33,  33,  false, false, false, ":/pictures/FishL5.ico", "左向きの魚5"},
        {"imgFishR1",    &TfrmMain::imgFishR1,    48,  328, 33,  33,  false, false, false, ":/pictures/FishR1.ico", "右向きの魚1"},
        {"imgFishR2",    &TfrmMain::imgFishR2,    96,  328, 33,  33,  false, false, false, ":/pictures/FishR2.ico", "右向きの魚2"},
        {"imgFishR3",    &TfrmMain::imgFishR3,    144, 328, 33,  33,  false, false, false, ":/pictures/FishR3.ico", "右向きの魚3"},
        {"imgFishR4",    &TfrmMain::imgFishR4,    192, 328, 33,  33,  false, false, false, ":/pictures/FishR4.ico", "右向きの魚4"},
        {"imgFishR5",    &TfrmMain::imgFishR5,    240, 328, 33,  33,  false, false, false, ":/pictures/FishR5.ico", "右向きの魚5"},
        {"imgKutta",     &TfrmMain::imgKutta,     8,   144, 97,  113, false, false, false, ":/pictures/Kutta.bmp", "食べ終わった"},
        {"Label1",       &TfrmMain::Label1,       136, 0,   256, 18,  true,  true,  false, nullptr, "Gulpoに魚を食べさせてください"},
        {"btnEnd",       &TfrmMain::btnEnd,       400, 312, 105, 33,  true,  false, false, nullptr, "終了"},
        {"btnDisplay",   &TfrmMain::btnDisplay,   400, 272, 105, 33,  true,  false, false, nullptr, "表示"},
        {"timGulpo",     &TfrmMain::timGulpo,     0,   0,   0,   0,   true,  false, false, nullptr, nullptr},
        {"timFish",      &TfrmMain::timFish,      0,   0,   0,   0,   true,  false, false, nullptr, nullptr},
        {"timKutta",     &TfrmMain::timKutta,     0,   0,   0,   0,   false, false, false, nullptr, nullptr},
    };
    const QList<TImage *> pictures = gamecontrols::buildAll(rows, this);
    // The picture set: every picture but Gulpo and the swimming fish.
    Q_ASSERT(pictures.size() == qsizetype(m_pictureSet.size()) + 2);
    std::copy(pictures.begin() + 2, pictures.end(), m_pictureSet.begin());
    m_fishKindsLeft = {imgFishL1, imgFishL2, imgFishL3, imgFishL4, imgFishL5};
    m_fishKindsRight = {imgFishR1, imgFishR2, imgFishR3, imgFishR4, imgFishR5};
}

void TfrmMain::bindEvents()
{
    // Qt calls these; whatever one of them throws stops there, in the error box.
    const auto guard = [this](void (TfrmMain::*handler)()) {
        return [this, handler] { platform::guarded([&] { (this->*handler)(); }); };
    };
    connect(btnEnd, &QPushButton::clicked, this, guard(&TfrmMain::btnEndClick));
    connect(btnDisplay, &QPushButton::clicked, this, guard(&TfrmMain::btnDisplayClick));
    connect(timFish, &QTimer::timeout, this, guard(&TfrmMain::timFishTimer));
    connect(timGulpo, &QTimer::timeout, this, guard(&TfrmMain::timGulpoTimer));
    connect(timKutta, &QTimer::timeout, this, guard(&TfrmMain::timKuttaTimer));
    connect(imgFish, &TImage::mouseDown, this, [this](Qt::MouseButton button, QPointF at) {
        platform::guarded([&] { imgFishMouseDown(button, at); });
    });
    // The drag facility calls the drag handlers, and stops their errors itself.
    platform::setDragOverHandler(this, std::bind_front(&TfrmMain::FormDragOver, this));
    platform::setDragOverHandler(imgGulpo, std::bind_front(&TfrmMain::imgGulpoDragOver, this));
    platform::setDragOverHandler(btnEnd, std::bind_front(&TfrmMain::btnDragOver, this));
    platform::setDragOverHandler(btnDisplay, std::bind_front(&TfrmMain::btnDragOver, this));
    platform::setEndDragHandler(imgFish, std::bind_front(&TfrmMain::imgFishEndDrag, this));
}

void TfrmMain::ShowFace(TImage *face)
{
    // imgGulpo has no AutoSize: the face stays at its natural size in the
    // top-left corner, whatever the face picture's own Stretch says.
    imgGulpo->copyFrom(*face);
    // A screen reader calls him Gulpo and tells the face he makes.
    imgGulpo->setAccessibleDescription(face->accessibleName());
}

void TfrmMain::ShowFace(Face face)
{
    switch (face) {
    case Face::Asleep: return ShowFace(imgSleep);
    case Face::Happy: return ShowFace(imgHappy);
    case Face::Weeping: return ShowFace(imgWeep);
    case Face::Angry: return ShowFace(imgAngry);
    case Face::OpenMouth: return ShowFace(imgGaoh);
    case Face::Eaten: return ShowFace(imgKutta);
    }
}

void TfrmMain::act(const Outcome &outcome)
{
    if (outcome.face)
        ShowFace(*outcome.face);
    if (outcome.sound)
        m_sounds->play(*outcome.sound);
}

void TfrmMain::NewFish()
{
    const int kind = newFishKind(m_random);
    imgFishLeft->copyFrom(*m_fishKindsLeft[kind - 1]);
    imgFishRight->copyFrom(*m_fishKindsRight[kind - 1]);
    imgFish->copyFrom(Game.FacingLeft ? *imgFishLeft : *imgFishRight);
}

void TfrmMain::FormCreate()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_random.seed(quint32(now ^ (now >> 32)));
    ShowFace(imgSleep);
    NewFish();
    moveFish(FishStart);
    imgFish->copyFrom(*imgFishLeft);
    Game.PassedOver = false;
}

void TfrmMain::btnDisplayClick()
{
    for (TImage *image : m_pictureSet)
        image->setVisible(image->isHidden());
}

void TfrmMain::btnEndClick()
{
    close();
}

void TfrmMain::timFishTimer()
{
    const bool facedLeft = Game.FacingLeft;
    Game = swimTick(Game);
    if (Game.FacingLeft != facedLeft)
        NewFish();
    moveFish(fishPos() + QPoint(Game.SwimStep, 0));
}

void TfrmMain::timGulpoTimer()
{
    const Outcome outcome = idleTick(Game);
    Game = outcome.game;
    act(outcome);
}

void TfrmMain::imgFishMouseDown(Qt::MouseButton, QPointF globalPosition)
{
    m_fishAtPress = fishPos();
    // The threshold is in the scene's pixels, whatever the factor it is shown at.
    platform::Drag::begin(imgFish, globalPosition.toPoint(), platform::Drag::Threshold * m_stage.factor);
    platform::Drag::current()->setCarryOnClick(m_carry->isOn());
    timFish->setEnabled(false);
    announcements::fishLifted(imgFish);
}

bool TfrmMain::liftFishByKeyboard(QPoint direction, bool fine)
{
    if (platform::Drag::current() || !imgFish->isVisible() || !isVisible())
        return false;
    m_fishAtPress = fishPos();
    // The fish's centre may go wherever the whole fish stays in the game's area.
    const QRect area = isFullScreen() ? m_stage.toWindow(QRect(QPoint(), ClientSize)) : rect();
    const QRect centres = fishCentres(area, imgFish->size());
    platform::Drag *drag = platform::Drag::beginByKeyboard(imgFish, centres, KeyboardFeeding::Step * m_stage.factor,
                                                           KeyboardFeeding::FineStep * m_stage.factor);
    timFish->setEnabled(false);
    (m_liftCue ? m_liftCue : m_liftCue = new LiftCue(imgFish))->follow(drag);
    drag->nudge(direction * (fine ? KeyboardFeeding::FineStep : KeyboardFeeding::Step) * m_stage.factor);
    return true;
}

void TfrmMain::FormDragOver(QWidget *sender, QWidget *source, QPoint pos, platform::DragState, bool &accept)
{
    accept = true;
    if (qobject_cast<TImage *>(source))
        placeFish(sender->mapTo(this, pos));
}

void TfrmMain::imgGulpoDragOver(QWidget *sender, QWidget *source, QPoint pos, platform::DragState, bool &accept)
{
    accept = true;
    if (qobject_cast<TImage *>(source)) {
        ShowFace(Face::OpenMouth);
        Game.PassedOver = true;
        placeFish(sender->mapTo(this, pos));
    }
}

void TfrmMain::btnDragOver(QWidget *, QWidget *, QPoint, platform::DragState, bool &accept)
{
    // The buttons take the fish, so that a drop on them can be told off;
    // the fish does not follow over them.
    accept = true;
}

void TfrmMain::imgFishEndDrag(QWidget *, QWidget *target, QPoint)
{
    if (target == imgGulpo) {
        timGulpo->setEnabled(false);
        timFish->setEnabled(false);
        timKutta->setEnabled(true);
        imgFish->hide();
        act(dragEnded(Game, DropOn::Gulpo, m_random));
        NewFish();
        announcements::meal(imgGulpo);
        return;
    }

    // Any other ending, a drop with no taker included, lets the fish swim on
    // from where it lies, as long as it can be seen and caught there: in the
    // window, or full screen in the scene.
    const QRect fish = m_stage.toDesigned(imgFish->geometry());
    const QRect area = isFullScreen() ? QRect(QPoint(), ClientSize) : rect();
    moveFish(fishAfterDrag(fish.topLeft(), swingArea(fish, Game), area,
                           {m_stage.toDesigned(btnEnd->geometry()), m_stage.toDesigned(btnDisplay->geometry())},
                           m_fishAtPress));
    const bool onButton = qobject_cast<QPushButton *>(target);
    if (onButton && m_childMode->isOn()) {
        // No box to read: the fish goes back where it was picked up.
        moveFish(m_fishAtPress);
        m_sounds->play(Sound::Chirp);
    } else if (onButton) {
        ScreenCentredBox(platform::applicationTitle(), QStringLiteral("ここは駐魚禁止です"), this).exec();
    }
    // Taken after the box, whose loop lets Gulpo's idle ticks go on.
    const Outcome outcome = dragEnded(Game, onButton ? DropOn::Button : DropOn::Elsewhere, m_random);
    act(outcome);
    timFish->setEnabled(true);
    timGulpo->setEnabled(true);
    Game = outcome.game;
    announcements::fishDropped(imgFish);
}

void TfrmMain::timKuttaTimer()
{
    const Outcome outcome = mealTick(Game);
    Game = outcome.game;
    act(outcome);
    if (Game.EatStep == 0) {
        timFish->setEnabled(true);
        timGulpo->setEnabled(true);
        imgFish->show();
        moveFish(FishStart);
        timKutta->setEnabled(false);
    }
}

void TfrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    // A right press on the fish has started a drag; no menu while one is under way.
    if (platform::Drag::current()) {
        event->ignore();
        return;
    }
    platform::guarded([&] {
        if (!m_menu)
            m_menu = createGameMenu(m_sounds.get(), m_childMode, this);
        m_menu->popup(event->globalPos());
    });
}

QPoint TfrmMain::frameOffset() const
{
    // Where the window system keeps the window's place on the screen to itself
    // (Wayland), or the window has no frame (full screen), the frame and caption
    // bar the window was designed for stand in for the real ones, so the fish
    // keeps the offset it has on a classic desktop.
    if (isFullScreen() || QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return {DesignedFrame, DesignedFrame + DesignedCaption};
    return mapToGlobal(QPoint(0, 0)) - frameGeometry().topLeft();
}

void TfrmMain::placeFish(QPoint cursor)
{
    // A keyboard drag's point is the fish's centre.
    if (platform::Drag::current() && platform::Drag::current()->isByKeyboard()) {
        moveFish(m_stage.toDesigned(cursor) - QPoint(imgFish->width(), imgFish->height()) / m_stage.factor / 2);
        return;
    }
    moveFish(fishPlacement(m_stage.toDesigned(cursor), frameOffset(), imgFish->size() / m_stage.factor));
}

void TfrmMain::setFullScreen(bool on)
{
    if (on)
        showFullScreen();
    else
        showNormal();
}

void TfrmMain::showStage(const Stage &stage)
{
    gamecontrols::showStage(this, m_stage, stage, DesignedFontPixels);
    m_stage = stage;
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // Not while a drag is pending or under way: the scene would change under it.
    const bool dragging = platform::Drag::current();
    if (event->key() == Qt::Key_F11 && !dragging)
        platform::guarded([this] { setFullScreen(!isFullScreen()); });
    else if (event->key() == Qt::Key_Escape && isFullScreen() && !dragging)
        platform::guarded([this] { setFullScreen(false); });
    else
        QWidget::keyPressEvent(event);
}

void TfrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    platform::guarded([this] {
        const Stage wanted = isFullScreen() ? Stage::fitting(size(), ClientSize) : Stage();
        if (wanted != m_stage)
            showStage(wanted);
    });
}
