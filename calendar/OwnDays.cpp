/*
 * Keeps the days of one iCalendar file in a store that a loaded module makes, and writes the
 * user's changes back. A reading goes through loadInto(), which may run on another thread, and
 * then take(), which records its outcome in the members. Work on the store calls settle() first,
 * since a background reading may still be filling it. Changes pass through change(), which brings
 * the store up to the file on disk, runs a callback on it, writes the text and records the undo
 * step.
 */
#include "OwnDays.h"

#include "ErrorBox.h"
#include "OwnDaysFile.h"
#include "TenroSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString NoModule = QStringLiteral("iCalendar を読み書きするモジュール tenro-days が見つかりません");

// Random, so two windows adding at the same time do not give their events one UID.
QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@tenro");
}

} // namespace

OwnDays::OwnDays() = default;
OwnDays::~OwnDays() = default;

QString OwnDays::defaultFileName()
{
    return QFileInfo(tenrosettings::open().fileName()).dir().filePath(QStringLiteral("days.ics"));
}

bool OwnDays::makeStore()
{
    if (m_store)
        return true;
    const owndays::Module *module = owndays::loadModule();
    if (!module)
        return false;
    m_store.reset(module->create());
    return true;
}

// Call settle() first: this destroys the store that a background reading would still be writing
// to. The undo steps go too, as they belong to the file held before.
void OwnDays::reset(const QString &fileName)
{
    m_fileName = fileName;
    m_loadFailed = false;
    m_bytes.clear();
    m_readFailure.clear();
    m_store.reset();
    m_undo.clear();
    m_loaded.reset();
    owndaysfile::removeLeftovers(fileName);
}

// Static and free of members, so it can run on the reading's thread. A missing file is no failure,
// and NoModule is reported only where the file itself could be read.
OwnDays::Loaded OwnDays::loadInto(owndaysfile::Read read, owndays::Store *store)
{
    Loaded loaded{std::move(read), {}};
    if (loaded.read.missing)
        return loaded;
    loaded.failure = loaded.read.failure;
    if (loaded.failure.isEmpty())
        loaded.failure = store ? store->load(loaded.read.bytes) : NoModule;
    return loaded;
}

// A refused file's bytes are remembered as well, so that reload() can tell the same refused file
// from a new one and stay silent.
QString OwnDays::take(const Loaded &loaded)
{
    if (loaded.read.missing)
        return {};
    m_bytes = loaded.read.bytes;
    m_readFailure = loaded.read.failure;
    m_loadFailed = !loaded.failure.isEmpty();
    return loaded.failure;
}

QString OwnDays::load(const QString &fileName)
{
    settle();
    reset(fileName);
    owndaysfile::Read read = owndaysfile::read(fileName);
    // The module is loaded only where there is a file to read.
    owndays::Store *store = !read.missing && read.failure.isEmpty() && makeStore() ? m_store.get() : nullptr;
    return take(loadInto(std::move(read), store));
}

void OwnDays::loadInBackground(const QString &fileName, std::function<void()> loaded)
{
    settle();
    reset(fileName);
    // Made here, before the thread starts, which then gets a plain pointer. Without the module
    // that pointer is null, and loadInto() turns it into a failure if there is a file.
    makeStore();
    m_loading = std::async(std::launch::async, [fileName, store = m_store.get(), loaded = std::move(loaded)] {
        Loaded read = loadInto(owndaysfile::read(fileName), store);
        // Runs before the result is handed over, so the callback must not itself call anything
        // that settles: it would wait for its own thread.
        loaded();
        return read;
    });
}

// get() empties the future, so a second call finds nothing to wait for and leaves m_loaded alone.
void OwnDays::settle()
{
    if (m_loading.valid())
        m_loaded = take(m_loading.get());
}

std::optional<QString> OwnDays::takeLoaded()
{
    settle();
    // An empty text inside the optional means the file was read; no value means there is no answer
    // to give.
    return std::exchange(m_loaded, std::nullopt);
}

OwnDays::Reloaded OwnDays::reload()
{
    settle();
    // What was left unread is said once: the file as written back by another
    // window keeps the same lines unread, though maybe on other lines of the
    // file. The rules cut come after it and are worked out anew as the years
    // are shown.
    const auto unplaced = [](QString notice) {
        static const QRegularExpression place(QStringLiteral("\\d+ 行目"));
        return notice.remove(place);
    };
    const QString said = unplaced(notice());
    owndaysfile::Read read = owndaysfile::read(m_fileName);
    if (read.missing) {
        // Removed by another program: no days, as at a start without the file.
        m_loaded.reset();
        // A refused file that has gone counts as a change too, though it gave no days.
        const bool had = !m_bytes.isEmpty() || m_loadFailed;
        m_bytes.clear();
        m_readFailure.clear();
        m_loadFailed = false;
        if (m_store)
            m_store->load({});
        return {had, {}, {}};
    }
    // As last seen (refused as before: said already).
    if (read.bytes == m_bytes && read.failure == m_readFailure)
        return {};
    m_loaded.reset(); // what a reading in the background found is past
    // Chosen before read is moved away on the next line.
    owndays::Store *store = read.failure.isEmpty() && makeStore() ? m_store.get() : nullptr;
    const QString failure = take(loadInto(std::move(read), store));
    // Where the file could not be read the store was not touched and still holds the old days, so
    // it is emptied.
    if (m_loadFailed && m_store)
        m_store->load({});
    const QString now = notice();
    return {true, failure, said.startsWith(unplaced(now)) ? QString() : now};
}

QList<OwnDays::Day> OwnDays::daysOn(QDate date)
{
    settle();
    return m_store ? m_store->daysOn(date) : QList<Day>();
}

QList<OwnDays::Day> OwnDays::daysIn(int firstYear, int lastYear)
{
    settle();
    return m_store ? m_store->daysIn(firstYear, lastYear) : QList<Day>();
}

// apply works on a store that matches the disk and returns the new text, or no text to leave the
// file alone. Its result is kept only once the write succeeds.
OwnDays::Saved OwnDays::change(const QStringList &touched, const std::function<Applied(owndays::Store &)> &apply,
                               bool undoable)
{
    settle();
    if (!makeStore())
        return {{NoModule}, {}};
    QDir().mkpath(QFileInfo(m_fileName).path()); // where it cannot, the lock says why
    // Held to the end of the function, so the reading, the change and the writing are one step to
    // others that take the lock.
    const owndaysfile::Lock lock(m_fileName);
    if (!lock.ok())
        return {{lock.failure()}, {}};

    // The file as it is now: whatever another window or program wrote since
    // it was last read is what the change is made to.
    const owndaysfile::Read read = owndaysfile::read(m_fileName);
    bool refused = !read.missing && !read.failure.isEmpty();
    // With the same bytes as last seen and no refusal then, the store already holds this text and
    // need not parse it again.
    if (!refused && (read.bytes != m_bytes || m_loadFailed))
        refused = !m_store->load(read.bytes).isEmpty();
    m_bytes = read.bytes;
    m_readFailure = read.missing ? QString() : read.failure;
    m_loadFailed = refused;
    if (refused)
        m_store->load({}); // the change starts a new calendar; the file is kept aside
    // What the store goes back to if the write fails.
    const QByteArray held = refused ? QByteArray() : read.bytes;
    const QList<QByteArray> before = m_store->eventsOf(touched);

    const Applied applied = apply(*m_store);
    if (!applied.text) {
        if (refused)
            m_store->load({});
        return {{}, applied.notice};
    }
    if (refused) {
        // Must come before the write, which would otherwise replace the refused file and lose it.
        if (const QString failure = owndaysfile::setAside(m_fileName); !failure.isEmpty()) {
            m_store->load({});
            return {{failure}, {}};
        }
        m_bytes.clear();
        m_readFailure.clear();
        m_loadFailed = false;
    }
    const platform::WriteResult written = platform::writeFileSafely(m_fileName, *applied.text);
    if (!written.ok()) {
        m_store->load(held);
        return {written, {}};
    }
    m_bytes = *applied.text;
    m_readFailure.clear();
    if (undoable) {
        // Added events had nothing before them, so before is filled up with empty entries. An edit
        // that found a conflict has uids {event, copy} and before {event's bytes, empty}.
        Step step{touched + applied.added, before, {}};
        while (step.before.size() < step.uids.size())
            step.before << QByteArray();
        step.after = m_store->eventsOf(step.uids);
        m_undo.push_back(step);
        // The 51st step pushes out the oldest.
        if (m_undo.size() > size_t(UndoSteps))
            m_undo.erase(m_undo.begin());
    }
    return {written, applied.notice};
}

OwnDays::Saved OwnDays::add(QDate date, const QString &name, bool yearly)
{
    const QString uid = newUid();
    return change({}, [&](owndays::Store &store) { return Applied{store.withAdded(uid, date, name, yearly), {uid}, {}}; },
                  true);
}

OwnDays::Saved OwnDays::edit(const QString &uid, const QString &name, bool yearly)
{
    settle();
    if (!m_store)
        return {};
    // The event as the window showed it, taken before change() reads the file again; the callback
    // compares the two.
    const QByteArray seen = m_store->eventsOf({uid}).constFirst();
    if (seen.isEmpty())
        return {};
    return change(
        {uid},
        [&](owndays::Store &store) {
            const QByteArray now = store.eventsOf({uid}).constFirst();
            if (now == seen)
                return Applied{store.withEdited(uid, name, yearly), {}, {}};
            // Changed or removed elsewhere since it was shown: that stays,
            // and the user's version is kept beside it.
            const QString copy = newUid();
            // The copy has to be in the store before withEdited() can change it.
            store.withReplaced(copy, seen, false);
            const QString notice =
                now.isEmpty()
                    ? QStringLiteral("記念日 %1 はほかのウィンドウかプログラムで削除されていたので、編集したものを新しく加えました")
                    : QStringLiteral("記念日 %1 はほかのウィンドウかプログラムでも変更されていたので、両方を残しました");
            return Applied{store.withEdited(copy, name, yearly), {copy}, notice.arg(platform::quotedText(name))};
        },
        true);
}

OwnDays::Saved OwnDays::remove(const QString &uid)
{
    settle();
    if (!m_store)
        return {};
    const QByteArray seen = m_store->eventsOf({uid}).constFirst();
    return change(
        {uid},
        [&](owndays::Store &store) {
            const QByteArray now = store.eventsOf({uid}).constFirst();
            if (now == seen || seen.isEmpty())
                return Applied{store.withRemoved(uid), {}, {}};
            // No text and no notice: nothing is written and no undo step is made.
            if (now.isEmpty())
                return Applied{}; // removed elsewhere already
            return Applied{{}, {}, QStringLiteral("この記念日はほかのウィンドウかプログラムで変更されていたので、削除しませんでした")};
        },
        true);
}

OwnDays::Imported OwnDays::import(const QString &fileName)
{
    Imported imported;
    const owndaysfile::Read read = owndaysfile::read(fileName);
    if (!read.failure.isEmpty()) {
        imported.failure = read.failure;
        return imported;
    }
    owndays::Merged merged;
    const Saved saved = change(
        {},
        [&](owndays::Store &store) {
            merged = store.withImported(read.bytes);
            return Applied{merged.text, merged.added, {}};
        },
        true);
    imported.failure = merged.failure;
    imported.written = saved;
    imported.already = merged.already;
    // change() can return before the callback ran, or fail to write; added then stays 0.
    if (saved.ok() && merged.text)
        imported.added = int(merged.added.size());
    return imported;
}

OwnDays::Saved OwnDays::undo()
{
    if (m_undo.empty())
        return {};
    // Taken off first and put back if the write fails, so the undo can be tried again. The change
    // is made with undoable false, or undoing would itself become a step to undo.
    const Step step = m_undo.back();
    m_undo.pop_back();
    int kept = 0;
    const Saved saved = change(
        {},
        [&](owndays::Store &store) {
            const QList<QByteArray> now = store.eventsOf(step.uids);
            Applied applied;
            for (qsizetype i = 0; i < step.uids.size(); ++i) {
                // What another window or program made of the event since stays.
                if (now[i] != step.after[i]) {
                    ++kept;
                    continue;
                }
                // Each replacement builds on the ones before it in the store, so the last text
                // holds them all.
                if (auto text = store.withReplaced(step.uids[i], step.before[i], !step.before[i].isEmpty()))
                    applied.text = text;
            }
            if (kept > 0)
                applied.notice = QStringLiteral("ほかのウィンドウかプログラムで変更されていた記念日 %1 件は元に戻しませんでした").arg(kept);
            return applied;
        },
        false);
    if (!saved.ok())
        m_undo.push_back(step);
    return saved;
}

QByteArray OwnDays::text()
{
    settle();
    return makeStore() ? m_store->text() : QByteArray();
}
