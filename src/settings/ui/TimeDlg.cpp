#include "settings/ui/TimeDlg.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "resources/ui/UiText.h"
#include "settings/PanelDialogs.h"

namespace koral {
namespace {

// The locale's time of day with seconds, in its 12- or 24-hour form as the
// clock field shows it, without the time zone the long form ends with.
QString LocaleTimeFormat() {
    const QString longForm = QLocale().timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (const QChar c : longForm) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c != QLatin1Char('t')) format += c;
    }
    format = format.trimmed();
    return format.isEmpty() ? QStringLiteral("HH:mm:ss") : format;
}

QDate DateOf(const SystemTime& t) { return QDate(t.wYear, t.wMonth, t.wDay); }

SystemTime TimeOfDay(const QTime& time) {
    SystemTime t;
    t.wHour = static_cast<std::uint16_t>(time.hour());
    t.wMinute = static_cast<std::uint16_t>(time.minute());
    t.wSecond = static_cast<std::uint16_t>(time.second());
    return t;
}

SystemTime DateOnly(const QDate& date) {
    SystemTime t;
    t.wYear = static_cast<std::uint16_t>(date.year());
    t.wMonth = static_cast<std::uint16_t>(date.month());
    t.wDay = static_cast<std::uint16_t>(date.day());
    return t;
}

}  // namespace

CTimeDlg::CTimeDlg(const CKoralDecoder& panel, SettingsDialogServices services,
                   std::function<SystemTime()> computerTime, QWidget* parent)
    : CPanelSettingsDlg(panel, std::move(services), parent), m_computerClock(std::move(computerTime)) {
    setWindowTitle(TrDialog("Data i czas"));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QString::number(kTimeCalendarId));
    // Only the dates the panel clock can hold: beyond its last second the
    // seconds would wrap to a date near 2000.
    m_calendar->setDateRange(DateOf(FirstPanelClockTime()), DateOf(LastPanelClockTime()));
    m_time = new QTimeEdit(this);
    m_time->setObjectName(QString::number(kTimePickerId));
    m_time->setDisplayFormat(LocaleTimeFormat());
    m_calendar->setAccessibleName(Tr(IDS_A11Y_DATE));
    m_time->setAccessibleName(Tr(IDS_A11Y_TIME));
    m_computerTime = new QPushButton(TrDialog("Czas PC"), this);
    m_computerTime->setObjectName(QStringLiteral("1006"));
    m_computerTime->setAutoDefault(false);

    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(m_time);
    timeRow->addStretch();
    timeRow->addWidget(m_computerTime);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(timeRow);
    layout->addWidget(Buttons());

    connect(m_computerTime, &QPushButton::clicked, this, &CTimeDlg::OnComputerTime);
    // The controls are set with their signals blocked, so these come from the user.
    connect(m_time, &QTimeEdit::timeChanged, this, &CTimeDlg::OnUserEdit);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &CTimeDlg::OnUserEdit);
    connect(m_calendar, &QCalendarWidget::clicked, this, &CTimeDlg::OnUserEdit);
    // The date written is the one shown: a page the user turns to (a year
    // typed, a month chosen) takes the selection with it, the same day of
    // the month where the new month has it.
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        const QDate selected = m_calendar->selectedDate();
        if (selected.year() == year && selected.month() == month) return;
        const QDate first(year, month, 1);
        m_calendar->setSelectedDate(first.addDays(std::min(selected.day(), first.daysInMonth()) - 1));
    });
    // Enter inside the calendar (its year box included) ends an entry there
    // and goes no further: it does not accept the dialog with the old date.
    m_calendar->installEventFilter(this);
}

bool CTimeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_calendar && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return CPanelSettingsDlg::eventFilter(watched, event);
}

void CTimeDlg::showEvent(QShowEvent* event) {
    CPanelSettingsDlg::showEvent(event);
    if (m_started) return;
    m_started = true;
    ShowTime(m_follower.Start(Panel().m_panelTime, m_computerClock()));
    StartFollowTimer();
}

void CTimeDlg::StartFollowTimer() {
    Timers().Stop(kFollowPanelTimerId);
    Timers().Stop(kFollowComputerTimerId);
    if (m_follower.Follow() == ClockFollow::Panel) Timers().Start(kFollowPanelTimerId, kFollowPeriodMs);
    if (m_follower.Follow() == ClockFollow::Computer) Timers().Start(kFollowComputerTimerId, kFollowPeriodMs);
}

void CTimeDlg::ShowTime(const SystemTime& time) {
    const QSignalBlocker quietTime(m_time);
    const QSignalBlocker quietCalendar(m_calendar);
    m_time->setTime(QTime(time.wHour, time.wMinute, time.wSecond));
    m_calendar->setSelectedDate(DateOf(time));
}

void CTimeDlg::OnDialogTimer(int id) {
    if (id != kFollowPanelTimerId && id != kFollowComputerTimerId) return;
    if (const std::optional<SystemTime> shown = m_follower.OnTick(Panel().m_panelTime, m_computerClock())) {
        ShowTime(*shown);
    }
}

void CTimeDlg::OnComputerTime() {
    ShowTime(m_follower.OnComputerTime(m_computerClock()));
    StartFollowTimer();
}

void CTimeDlg::OnUserEdit() {
    m_follower.OnUserEdit();
    StartFollowTimer();
}

bool CTimeDlg::TakeResult() {
    const CChecked<std::uint32_t> seconds =
        ClockSecondsAtOk(TimeOfDay(m_time->time()), DateOnly(m_calendar->selectedDate()));
    if (!seconds.Ok()) {
        Refuse(seconds.Error());
        return false;
    }
    m_resultSeconds = seconds.Value();
    return true;
}

void CTimeDlg::StoreResult(COutgoingValues& out) const { ApplyClock(m_resultSeconds, out); }

void CTimeDlg::done(int result) {
    Timers().Stop(kFollowPanelTimerId);
    Timers().Stop(kFollowComputerTimerId);
    CPanelSettingsDlg::done(result);
}

}  // namespace koral
