#include "CALMain.h"

#include "AlmanacOption.h"
#include "Application.h"
#include "ErrorBox.h"
#include "Holidays.h"
#include "OwnDaysMenu.h"
#include "PrintPage.h"
#include "SafeFile.h"
#include "StrToInt.h"
#include "TCalendar.h"
#include "TenroSettings.h"
#include "TodayMark.h"
#include "YearBox.h"
#include "YearPage.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>

using platform::designedFont;
using platform::TCalendar;

TForm1 *Form1 = nullptr;

namespace {

// The window's controls as designed, in pixels within the client area.
constexpr QPoint LabelPlaces[12] = {
    {56, 16},  {208, 16},  {360, 16},  {512, 16},
    {56, 160}, {208, 160}, {360, 160}, {512, 160},
    {64, 304}, {208, 304}, {360, 304}, {512, 304},
};
constexpr QSize LabelSize{43, 18};
constexpr QRect GridPlaces[12] = {
    {8, 32, 145, 121}, {160, 32, 145, 120}, {312, 32, 145, 120}, {464, 32, 145, 120},
    {8, 176, 145, 120}, {160, 176, 145, 120}, {312, 176, 145, 120}, {464, 176, 145, 120},
    {8, 320, 145, 120}, {160, 320, 145, 120}, {312, 320, 145, 120}, {464, 320, 145, 120},
};
constexpr QRect YearBoxPlace{272, 0, 65, 27};
const QColor Olive{128, 128, 0};
const QString ColoursKey = QStringLiteral("HolidayColours");

void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Labels paint their whole box and size it to their text, keeping the left edge.
void setCaption(QLabel *label, const QString &caption)
{
    label->setText(caption);
    label->adjustSize();
}

// The grid refuses a day its new month lacks; such a day becomes the month's last.
void keepDayWithin(TCalendar *grid, int year, int month)
{
    const int last = QDate(year, month, 1).daysInMonth();
    if (grid->day() > last)
        grid->setDay(last);
}

bool rememberedColours()
{
    return TForm1::settings().isOn(ColoursKey);
}

QAction *switchAction(QObject *parent, const char *name, const QString &caption, bool on)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setChecked(on);
    return action;
}

const QString PdfFilter = QStringLiteral("PDF (*.pdf)");
const QString PngFilter = QStringLiteral("PNG 画像 (*.png)");

// The save dialog. The chosen filter's suffix is the dialog's default one, so
// that a name typed without it gets it before the dialog asks whether to
// replace a file of that name.
QString askSaveFile(QWidget *parent, const QString &suggested)
{
    QFileDialog dialog(parent, QStringLiteral("保存"), suggested, PdfFilter + QStringLiteral(";;") + PngFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter == PngFilter ? QStringLiteral("png") : QStringLiteral("pdf"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString name = dialog.selectedFiles().constFirst();
    const QString withSuffix = TForm1::withSuffix(name, dialog.selectedNameFilter() == PngFilter);
    // A name with another suffix gets the chosen one here, after the dialog's
    // question: a file that this makes a different name is asked about too.
    if (withSuffix != name && QFileInfo::exists(withSuffix)
        && QMessageBox::question(parent, QStringLiteral("保存"),
                                 QStringLiteral("%1 はもうあります。置き換えますか?")
                                     .arg(platform::quotedText(QFileInfo(withSuffix).fileName())))
               != QMessageBox::Yes)
        return QString();
    return withSuffix;
}

} // namespace

TForm1::TForm1(QWidget *parent, Clock clock)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tenro"));
    setColour(this, QPalette::Window, Olive);
    setColour(this, QPalette::WindowText, Qt::black);
    setAutoFillBackground(true);
    setFont(designedFont(QStringLiteral("System"), 13, false));
    resize(ClientSize);

    // A new line edit lays its text out once in the application's font
    // before it takes its own. That font is one nothing here shows, and the
    // desktop's generic one costs a search of every installed font: for the
    // moment the box is made, the application's font is the window's, already
    // loaded. The year goes in once the box has its own font.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font());
    Edit1 = new YearBox(this);
    QApplication::setFont(applicationFont);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(YearBoxPlace);
    Edit1->setFont(designedFont(QStringLiteral("ＭＳ ゴシック"), 19, true));
    Edit1->setText(QStringLiteral("2001"));
    Edit1->setAccessibleName(QStringLiteral("年"));
    setColour(Edit1, QPalette::Text, Qt::black);
    Edit1->setOnKeyDown(std::bind_front(&TForm1::Edit1KeyDown, this));

    m_ownDays = new OwnDaysMenu(this, OwnDays::defaultFileName());
    connect(m_ownDays, &OwnDaysMenu::changed, this, [this] { applyOwnDays(); });

    QWidget *previous = Edit1;
    for (int i = 1; i <= 12; ++i) {
        auto *label = Label[i - 1] = new QLabel(this);
        label->setObjectName(QStringLiteral("Label") + QString::number(i));
        label->move(LabelPlaces[i - 1]);
        label->resize(LabelSize);
        label->setAutoFillBackground(true);
        // FormCreate gives every label its month and size before anything
        // shows, so the designed caption is not measured.
        label->setText(QStringLiteral("Label1"));

        auto *calendar = Calendar[i - 1] = new TCalendar(this, [this] { return m_clock().date(); });
        calendar->setObjectName(QStringLiteral("Calendar") + QString::number(i));
        calendar->setGeometry(GridPlaces[i - 1]);
        calendar->setFont(designedFont(QStringLiteral("標準ゴシック"), 15, true));
        setColour(calendar, QPalette::Text, Qt::black);
        calendar->setStartOfWeek(0);
        calendar->setUseCurrentDate(false);
        calendar->setDayDescription(
            [this](QDate date) { return m_almanac->withAlmanac(m_ownDays->describe(date), date); });
        // A clock outside the years the window accepts starts the grid on
        // the nearest one.
        if (const int year = std::clamp(calendar->year(), FirstYear, LastYear); year != calendar->year()) {
            const QDate first(year, calendar->month(), 1);
            calendar->setDate(first.addDays(std::min(calendar->day(), first.daysInMonth()) - 1));
        }
        // The label above a grid names it for a screen reader.
        label->setBuddy(calendar);
        setTabOrder(previous, calendar);
        previous = calendar;
    }

    chooseSaveFile = [this](const QString &suggested) { return askSaveFile(this, suggested); };

    if (rememberedColours())
        applyColours(true);
    if (const yearpage::Weeks weeks = tenrosettings::rememberedWeeks(); weeks.startOfWeek != 0 || weeks.numbers)
        applyWeeks(weeks);
    m_todayMark = new TodayMark(Calendar, settings(), m_clock, this);
    m_almanac = new AlmanacOption(settings(), this);
    applyOwnDays();
    // The menu and its shortcuts are not needed for the first frame.
    QTimer::singleShot(0, this, &TForm1::createActions);

    FormCreate();
}

void TForm1::createActions()
{
    if (actColours)
        return;
    actColours = new QAction(QStringLiteral("祝日と土日を色分け"), this);
    actColours->setObjectName(QStringLiteral("actColours"));
    actColours->setCheckable(true);
    actColours->setChecked(m_coloursOn);
    connect(actColours, &QAction::toggled, this, &TForm1::setColoursOn);
    actMondayFirst = switchAction(this, "actMondayFirst", QStringLiteral("月曜始まり"), mondayFirst());
    connect(actMondayFirst, &QAction::toggled, this, &TForm1::setMondayFirst);
    actWeekNumbers = switchAction(this, "actWeekNumbers", QStringLiteral("週番号"), weekNumbers());
    connect(actWeekNumbers, &QAction::toggled, this, &TForm1::setWeekNumbers);

    actPrint = new QAction(QStringLiteral("印刷..."), this);
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actPrint->setShortcut(QKeySequence::Print);
    connect(actPrint, &QAction::triggered, this, &TForm1::printYear);

    actSave = new QAction(QStringLiteral("PDF・PNG で保存..."), this);
    actSave->setObjectName(QStringLiteral("actSave"));
    actSave->setShortcut(QKeySequence::Save);
    connect(actSave, &QAction::triggered, this, &TForm1::saveYear);

    addAction(actPrint);
    addAction(actSave);

    const auto command = [this](const char *name, const QString &text, const QKeySequence &key, auto run) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [run] { platform::guarded(run); });
        addAction(action);
        return action;
    };
    actThisYear = command("actThisYear", QStringLiteral("今年に戻る"), QKeySequence(Qt::CTRL | Qt::Key_T),
                          [this] { showYear(yearnavigation::currentYear(m_clock().date())); });
    actPreviousYear = command("actPreviousYear", QStringLiteral("前の年"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
                              [this] { stepYear(-1); });
    actNextYear = command("actNextYear", QStringLiteral("次の年"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
                          [this] { stepYear(1); });
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    // The year box keeps its own menu; grids and labels leave theirs to us.
    createActions();
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("mnuContext"));
        m_menu->addAction(actColours);
        m_menu->addSeparator();
        m_menu->addAction(actPrint);
        m_menu->addAction(actSave);
        // The year and today.
        m_menu->addSeparator();
        m_menu->addAction(actThisYear);
        m_menu->addAction(m_todayMark->action());
        // How the weeks stand.
        m_menu->addSeparator();
        m_menu->addAction(actMondayFirst);
        m_menu->addAction(actWeekNumbers);
        m_menu->addSeparator();
        m_menu->addAction(m_almanac->action());
    }
    m_ownDays->addEntries(m_menu, dateUnder(event));
    m_menu->popup(event->globalPos());
}

void TForm1::wheelEvent(QWheelEvent *event)
{
    // Grids, labels and the year box leave the wheel to the window.
    platform::guarded([this, event] {
        event->accept();
        // Turning down shows later years.
        if (const int notches = m_wheelNotches.add(event->angleDelta().y()))
            stepYear(-notches);
    });
}

void TForm1::stepYear(int steps)
{
    // Grids on the same year as the last one stay, the box included.
    const int shown = calendar(1)->year();
    if (const int year = yearnavigation::steppedYear(shown, steps); year != shown)
        showYear(year);
}

void TForm1::setColoursOn(bool on)
{
    if (on == m_coloursOn)
        return;
    applyColours(on);
    if (actColours)
        actColours->setChecked(on);
    settings().keep(ColoursKey, on);
}

void TForm1::applyColours(bool on)
{
    m_coloursOn = on;
    const TCalendar::DayColour colour = [this](QDate date) { return m_dayColours.colourOf(date); };
    for (TCalendar *calendar : Calendar)
        calendar->setDayColour(on ? colour : TCalendar::DayColour());
}

void TForm1::setMondayFirst(bool on)
{
    if (on == mondayFirst())
        return;
    applyWeeks({on ? 1 : 0, m_weeks.numbers});
    if (actMondayFirst)
        actMondayFirst->setChecked(on);
    settings().keep(tenrosettings::MondayFirstKey, on);
}

void TForm1::setWeekNumbers(bool on)
{
    if (on == weekNumbers())
        return;
    applyWeeks({m_weeks.startOfWeek, on});
    if (actWeekNumbers)
        actWeekNumbers->setChecked(on);
    settings().keep(tenrosettings::WeekNumbersKey, on);
}

void TForm1::applyWeeks(const yearpage::Weeks &weeks)
{
    m_weeks = weeks;
    for (TCalendar *calendar : Calendar) {
        calendar->setStartOfWeek(weeks.startOfWeek);
        calendar->setWeekNumbers(weeks.numbers);
    }
}

void TForm1::applyOwnDays()
{
    // Without own days the grids are drawn exactly as ever.
    const TCalendar::DayMark mark = [this](QDate date) { return m_ownDays->markOf(date); };
    for (TCalendar *calendar : Calendar)
        calendar->setDayMark(m_ownDays->days().isEmpty() ? TCalendar::DayMark() : mark);
}

QDate TForm1::dateUnder(const QContextMenuEvent *event) const
{
    // From the keyboard, the focused grid's day; from the mouse, the day under it.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        for (TCalendar *calendar : Calendar)
            if (calendar->hasFocus())
                return calendar->date();
        return {};
    }
    for (TCalendar *calendar : Calendar) {
        const QPoint at = calendar->mapFrom(this, event->pos());
        for (int r = 1; r < TCalendar::RowCount; ++r)
            for (int c = 0; c < TCalendar::ColCount; ++c)
                if (calendar->rect().contains(at) && calendar->cellRect(c, r).contains(at))
                    return calendar->dateAt(c, r);
    }
    return {};
}

platform::Settings TForm1::settings()
{
    return tenrosettings::open();
}

int TForm1::shownYear() const
{
    return calendar(1)->year();
}

QString TForm1::withSuffix(const QString &fileName, bool pngChosen)
{
    if (fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
        || fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return fileName;
    return fileName + (pngChosen ? QStringLiteral(".png") : QStringLiteral(".pdf"));
}

void TForm1::printYear()
{
    const int year = shownYear();
    const printpage::Function print = printpage::load();
    if (!print) {
        platform::showError(QStringLiteral("印刷できませんでした"));
        return;
    }
    const yearpage::Style style = pageStyle(year);
    QString file;
    QString failure;
    const auto toFile = [&](const QString &fileName, const QPageLayout &layout, int resolution) {
        failure = platform::writeFileSafely(fileName, [&](QIODevice &device) {
                      return yearpage::savePdf(device, year, style, {layout, resolution});
                  }).failure;
        return failure.isEmpty();
    };
    const printpage::Result result =
        print({this, yearpage::heading(year), yearpage::setUpPage, choosePrinter,
               [&](QPainter &painter) { yearpage::paint(painter, year, style); }, toFile},
              &file);
    if (result != printpage::Result::Failed)
        return;
    if (file.isEmpty())
        platform::showError(QStringLiteral("印刷できませんでした"));
    else if (failure.isEmpty())
        platform::showError(QStringLiteral("%1 に印刷できませんでした").arg(QDir::toNativeSeparators(file)));
    else
        platform::showError(platform::writeFailureMessage(QStringLiteral("印刷"), file, failure));
}

void TForm1::saveYear()
{
    const int year = shownYear();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fileName = chooseSaveFile(QDir(folder).filePath(QString::number(year) + QStringLiteral(".pdf")));
    if (fileName.isEmpty())
        return;
    const platform::WriteResult saved = yearpage::save(fileName, year, pageStyle(year));
    if (!saved.ok())
        platform::showError(platform::writeFailureMessage(QStringLiteral("保存"), fileName, saved.failure));
}

yearpage::Style TForm1::pageStyle(int year) const
{
    // The own days of the year are printed with their names, as the grids show them.
    QList<yearpage::NamedDay> ownDays;
    for (const OwnDays::Day &day : m_ownDays->days().daysIn(year, year))
        ownDays << yearpage::NamedDay{day.date, day.name};
    yearpage::Style style{TCalendar::weekdayNames(locale()), ownDays, m_weeks};
    style.almanac = m_almanac->isOn();
    return style;
}

QPoint TForm1::centredPosition(QSize screen)
{
    return {(screen.width() - DesignedOuterSize.width()) / 2,
            (screen.height() - DesignedOuterSize.height()) / 2};
}

void TForm1::FormCreate()
{
    move(centredPosition(QGuiApplication::primaryScreen()->geometry().size()));
    for (int i = 1; i <= 12; ++i) {
        TCalendar *calendar = this->calendar(i);
        keepDayWithin(calendar, calendar->year(), i);
        calendar->setMonth(i);

        QLabel *label = this->label(i);
        setColour(label, QPalette::Window, Qt::white);
        setCaption(label, QString::number(i) + QStringLiteral("月"));
    }
}

bool TForm1::Edit1KeyDown(QObject *, int Key, Qt::KeyboardModifiers Shift)
{
    if (const std::optional<int> steps = yearnavigation::yearBoxSteps(Key, Shift)) {
        stepYear(*steps);
        return true;
    }
    // Keypad Enter and Enter with any modifiers act as Enter.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return false;
    // A text that is no number is a typing slip: the box says so, and the
    // grids stay where they are.
    if (const std::optional<int> year = platform::tryStrToInt(Edit1->text()))
        ApplyYear(*year);
    else
        platform::showError(platform::notIntegerMessage(Edit1->text()));
    return true;
}

void TForm1::showYear(int year)
{
    Edit1->setText(QString::number(year));
    Edit1->selectAll();
    ApplyYear(year);
}

void ApplyYear(int Year)
{
    if (Year < TForm1::FirstYear || Year > TForm1::LastYear)
        return;
    for (int i = 1; i <= 12; ++i) {
        TCalendar *calendar = Form1->calendar(i);
        keepDayWithin(calendar, Year, calendar->month());
        calendar->setYear(Year);
    }
}
