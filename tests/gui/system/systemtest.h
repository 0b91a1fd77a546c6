#pragma once
// What the proofs over every window share: the whole database as text, to
// show that a refused command or value changed nothing, and the operator
// whose rights a proof sets.
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>

namespace zv::test
{

// Every row of every table of the database, by table name, in stored order.
inline QMap<QString, QStringList> tableDigest(const QSqlDatabase &db)
{
    QMap<QString, QStringList> out;
    for (const QString &table :
         rowsOf(db, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite_%' "
                                   "order by name")))
        out.insert(table, rowsOf(db, QStringLiteral("select * from \"%1\" order by rowid").arg(table)));
    return out;
}

// The tables whose rows differ between two digests.
inline QStringList changedTables(const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    return changed;
}

// An operator whose rights a test sets one by one.
class RightsOf
{
public:
    RightsOf(const QSqlDatabase &db, const QString &czy) : m_db(db), m_czy(czy)
    {
        if (scalar(m_db, QStringLiteral("select count(*) from operator where czy=?"), {m_czy}).toInt() == 0)
            runQuery(m_db, QStringLiteral("insert into operator (czy, pass) values (?, '')"), {m_czy});
    }
    void setAll(int value) const
    {
        QStringList sets;
        for (const QString &column : permissionColumns())
            sets << column + QStringLiteral("=") + QString::number(value);
        runQuery(m_db, QStringLiteral("update operator set %1 where czy=?").arg(sets.join(QLatin1Char(','))), {m_czy});
    }
    void set(const QString &column, int value) const
    {
        // Column names come from permissionColumns() only.
        runQuery(m_db, QStringLiteral("update operator set %1=? where czy=?").arg(column), {value, m_czy});
    }
    void grantOnly(const QString &column) const
    {
        setAll(0);
        set(column, 1);
    }
    void grantAllBut(const QString &column) const
    {
        setAll(1);
        set(column, 0);
    }

private:
    QSqlDatabase m_db;
    QString m_czy;
};

} // namespace zv::test

namespace zv::test
{

// A copy of the database taken once, to put every table back after a save
// under test; the next case starts from the same rows.
class Snapshot
{
public:
    Snapshot(const QSqlDatabase &db, const QString &path) : m_db(db), m_path(path)
    {
        QFile::remove(m_path);
        runQuery(m_db, QStringLiteral("vacuum into ?"), {m_path});
    }
    void restore(const QStringList &tables) const
    {
        if (tables.isEmpty())
            return;
        runQuery(m_db, QStringLiteral("attach database ? as snap"), {m_path});
        QStringList all = tables;
        if (scalar(m_db, QStringLiteral("select count(*) from sqlite_master where name='sqlite_sequence'")).toInt())
            all << QStringLiteral("sqlite_sequence");
        for (const QString &t : all) {
            execSql(m_db, QStringLiteral("delete from main.\"%1\"").arg(t));
            execSql(m_db, QStringLiteral("insert into main.\"%1\" select * from snap.\"%1\"").arg(t));
        }
        execSql(m_db, QStringLiteral("detach database snap"));
    }

private:
    QSqlDatabase m_db;
    QString m_path;
};

} // namespace zv::test

// Hostile input: values no cashier should be able to store, typed and pasted
// into a window's boxes, each either refused (the window's message, or the key
// filter keeping the box as it was) with no table changed, or stored as the
// box showed it, within its column.
#include "core/util/currency.h"
#include "core/util/textlimits.h"
#include "gui/util/datebox.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "repeats.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace zv::test
{

enum class Kind { Money, SignedMoney, Whole, Text, Date };

// The hostile values; a line break can only be pasted.
struct Hostile {
    const char *name;
    QString text;
    bool pasteOnly = false;
};
inline const std::vector<Hostile> &hostileValues()
{
    static const std::vector<Hostile> values = {
        {"letters", QStringLiteral("abc")},
        {"negative", QStringLiteral("-1")},
        {"15 nines", QStringLiteral("999999999999999")},
        {"19 nines", QStringLiteral("9999999999999999999")},
        {"exponent", QStringLiteral("1e20")},
        {"twenty decimals", QStringLiteral("0.12345678901234567890")},
        {"quote", QStringLiteral("'")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"backslash", QStringLiteral("\\")},
        {"10000 characters", QStringLiteral("长").repeated(10000)},
        {"emoji", QStringLiteral("\U0001F600")},
        {"line break", QStringLiteral("上\n下"), true},
        {"empty", QString()},
    };
    return values;
}

// What only a search box is given besides the values above: control
// characters, characters beyond the basic plane or outside GBK, spaces around
// a value, numbers at and beyond their limits and dates that are no days.
inline const std::vector<Hostile> &searchValues()
{
    static const std::vector<Hostile> values = [] {
        std::vector<Hostile> v = hostileValues();
        const std::vector<Hostile> more = {
            {"control characters", QStringLiteral("甲\x01\x07\x1b乙"), true},
            {"nul character", QString(QChar(0)) + QStringLiteral("甲"), true},
            {"tab", QStringLiteral("甲\t乙"), true},
            {"rare character", QStringLiteral("\U00020000\U0002A6D6")},
            {"outside GBK", QStringLiteral("\u0E01\u20A9\uAC00")},
            {"spaces around", QStringLiteral("  甲乙  ")},
            {"only spaces", QStringLiteral("   ")},
            {"quotes", QStringLiteral("' or '1'='1")},
            {"statement", QStringLiteral("1; drop table hyxx; --")},
            {"largest integer", QStringLiteral("9223372036854775807")},
            {"smallest integer", QStringLiteral("-9223372036854775808")},
            {"largest amount", QStringLiteral("999999999999999.9999")},
            {"smallest amount", QStringLiteral("0.0001")},
            {"minus zero", QStringLiteral("-0")},
            {"huge exponent", QStringLiteral("1e308")},
            {"not a number", QStringLiteral("NaN")},
            {"infinity", QStringLiteral("inf")},
            {"zero day", QStringLiteral("0000-00-00")},
            {"last day", QStringLiteral("9999-12-31")},
            {"no such day", QStringLiteral("2026-02-30")},
        };
        v.insert(v.end(), more.begin(), more.end());
        return v;
    }();
    return values;
}

// A message that shows the database's own words instead of the window's.
inline bool showsDatabaseError(const QString &message)
{
    for (const char *word : {"SQL", "sqlite", "syntax", "no such", "constraint", "unrecognized token"})
        if (message.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// The ways (typed, pasted) one value goes into one box. Without a sample
// every value goes in both ways, a line break only pasted. A sampled run gives
// each value one way in, typed and pasted in turn; where there are three boxes
// or more it gives each box every third value only, a different third in the
// next box, so that each box still takes a third of the values and each value
// still reaches a third of the boxes, typed in some and pasted in others.
struct WaysIn {
    bool typed = true;
    bool pasted = true;
};
inline WaysIn waysIn(const Hostile &h, int box, int boxes, int value, int &pair)
{
    WaysIn w;
    if (sampledRun()) {
        const int turn = box + value;
        if (boxes >= 3 && turn % 3 != 0)
            return {false, false};
        w.typed = boxes >= 3 ? turn / 3 % 2 == 0 : pair % 2 == 0;
        w.pasted = !w.typed;
        ++pair;
    }
    if (h.pasteOnly) {
        w.typed = false;
        w.pasted = true;
    }
    return w;
}

// What every proof of hostile input shares: opening a window, giving a box a
// value as a user gives it, saving, and telling what the save did.
class HostileInputTest : public DbTest
{
protected:
    void TearDown() override
    {
        keptOpen().reset();
        m_snapshot.reset();
        DbTest::TearDown();
    }
    // Taken once the fixture's rows are in: every case starts from them.
    void takeSnapshot()
    {
        m_snapshot = std::make_unique<Snapshot>(db(), QDir(folder()).filePath(QStringLiteral("snap.db")));
    }

    struct Box {
        const char *name;
        Kind kind;
        const char *stored; // the value the window's save stored
        // Where the box has a rule of its own for what a save stores (an empty
        // refund is 0): why the stored value is wrong, empty when it is right.
        std::function<QString(const QString &shown, const QVariant &stored)> judge = {};
    };
    struct WindowCase {
        const char *window;
        // The window shown and active, every other box holding a value its save takes.
        std::function<std::unique_ptr<QWidget>()> open;
        const char *save; // the button that saves
        std::vector<Box> boxes;
        // Where leaving a box or saving is a key rather than the common exit
        // check or a button: done instead of them when set.
        std::function<void(QWidget &window, QWidget *box)> leave = {};
        std::function<void(QWidget &window)> saveBy = {};
        // Rows the window works on, written before the digest is taken (a
        // sale's pending line), each case afresh.
        std::function<void()> prepare = {};
    };
    // A window a dialog under test belongs to.
    static std::unique_ptr<QWidget> &keptOpen()
    {
        static std::unique_ptr<QWidget> window;
        return window;
    }

    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    template <class T> static T *box(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void set(QWidget &w, const char *name, const QString &text) { box<QLineEdit>(w, name)->setText(text); }

    static QString textOf(QWidget *b)
    {
        if (auto *d = qobject_cast<DateBox *>(b))
            return d->text();
        if (auto *e = qobject_cast<QLineEdit *>(b))
            return e->text();
        if (auto *p = qobject_cast<QPlainTextEdit *>(b))
            return p->toPlainText();
        if (auto *c = qobject_cast<QComboBox *>(b))
            return c->currentText();
        return QString();
    }
    // Keys as a keyboard or an input method delivers them: a character that
    // is no key of its own (Chinese, an emoji) comes as the text of a key event.
    static void typeText(QWidget *editor, const QString &text)
    {
        if (text.size() > 100) {
            // A long text comes as one input-method commit would: all at once.
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, text, Qt::NoModifier);
            return;
        }
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() >= 32 && c.unicode() < 127) {
                QTest::keyClick(editor, char(c.unicode()));
                continue;
            }
            QString unit(c);
            if (c.isHighSurrogate() && i + 1 < text.size())
                unit += text[++i];
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, unit, Qt::NoModifier);
        }
    }
    // The box emptied and given the value the way a user gives it.
    static void enter(QWidget *b, const QString &value, bool paste)
    {
        QWidget *editor = b;
        if (auto *c = qobject_cast<QComboBox *>(b))
            editor = c->lineEdit();
        editor->setFocus();
        if (auto *d = qobject_cast<DateBox *>(editor)) {
            d->selectAll();
            QTest::keyClick(d, Qt::Key_Delete);
        }
        if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(editor)) {
            p->selectAll();
            QTest::keyClick(p, Qt::Key_Delete);
        }
        if (paste) {
            QGuiApplication::clipboard()->setText(value);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(editor, value);
        }
    }

    // What one value did to one box.
    struct Tried {
        QString shown; // what the box held when the window saved
        QStringList messages;
        QStringList changed;
        QVariant stored;
        bool stoppedAtKey = false;
    };
    Tried tryValue(const WindowCase &wc, const Box &b, const Hostile &h, bool paste)
    {
        Tried t;
        if (wc.prepare) {
            ModalScript script;
            Msg::Recorder quiet;
            for (int i = 0; i < 6; ++i)
                quiet.answer(Msg::Button::Yes);
            wc.prepare();
        }
        const auto before = tableDigest(db());
        {
            ModalScript script;
            FileDialogs::Script files;
            Msg::Recorder rec;
            // Confirmation questions are answered Yes: the save goes as far as it can.
            for (int i = 0; i < 6; ++i)
                rec.answer(Msg::Button::Yes);
            std::unique_ptr<QWidget> w = wc.open();
            QWidget *target = box<QWidget>(*w, b.name);
            if (!target)
                return t;
            enter(target, h.text, paste);
            t.stoppedAtKey = textOf(target) != h.text;
            // Leaving the box: its default and its check.
            if (wc.leave) {
                wc.leave(*w, target);
            } else {
                if (auto *e = qobject_cast<QLineEdit *>(target))
                    CheckInput(e);
                if (auto *c = qobject_cast<QComboBox *>(target); c && c->lineEdit())
                    CheckInput(c->lineEdit());
                if (auto *d = qobject_cast<DateBox *>(target))
                    d->acceptTyped();
            }
            t.shown = textOf(target);
            t.stoppedAtKey = t.stoppedAtKey || t.shown != h.text;
            if (wc.saveBy)
                wc.saveBy(*w);
            else if (auto *save = box<QPushButton>(*w, wc.save))
                QTest::mouseClick(save, Qt::LeftButton);
            t.messages = rec.texts();
        }
        t.changed = changedTables(before, tableDigest(db()));
        // A window that saves an existing row may save it unchanged.
        t.stored = value(QString::fromLatin1(b.stored));
        m_snapshot->restore(t.changed);
        return t;
    }

    // Why a stored value is not what the box showed; empty when it is.
    static QString storedWrongly(const Box &b, const Tried &t)
    {
        if (b.judge)
            return b.judge(t.shown, t.stored);
        switch (b.kind) {
        case Kind::Text: {
            // What the box showed, trimmed or not, cut to a short or a long text column.
            const QString stored = t.stored.toString();
            bool same = false;
            for (const QString &shown : {t.shown, t.shown.trimmed()})
                for (int limit : {ShortTextLength, LongTextLength})
                    same = same || stored == shown.left(limit) || stored == shown.left(limit).trimmed();
            if (!same)
                return QStringLiteral("stored '%1' for '%2'").arg(stored.left(60), t.shown.left(60));
            if (stored.size() > LongTextLength)
                return QStringLiteral("stored %1 characters").arg(stored.size());
            return {};
        }
        case Kind::Money:
        case Kind::SignedMoney: {
            const auto typed = Currency::parse(t.shown);
            if (!typed)
                return QStringLiteral("stored the non-amount '%1'").arg(t.shown.left(60));
            if (Currency::fromDb(t.stored) != *typed)
                return QStringLiteral("stored %1 for '%2'").arg(t.stored.toString(), t.shown.left(60));
            if (b.kind == Kind::Money && typed->raw() < 0)
                return QStringLiteral("stored a negative amount");
            return {};
        }
        case Kind::Date: {
            const QDate typed = DateBox::parseTyped(t.shown);
            const QString expected = typed.isValid() ? typed.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            if (!typed.isValid() && !t.shown.trimmed().isEmpty())
                return QStringLiteral("saved while the box showed the non-date '%1'").arg(t.shown.left(60));
            if (t.stored.toString() != expected)
                return QStringLiteral("stored %1 for '%2'").arg(t.stored.toString(), t.shown.left(60));
            return {};
        }
        case Kind::Whole: {
            bool ok = false;
            const qint64 typed = t.shown.toLongLong(&ok);
            if (!ok || t.stored.toLongLong() != typed || typed < 0 || typed > 2147483647)
                return QStringLiteral("stored %1 for '%2'").arg(t.stored.toString(), t.shown.left(60));
            return {};
        }
        }
        return {};
    }

    // Every hostile value, typed and pasted, into every box of one window;
    // prints the window's counts and fails with every value stored wrongly,
    // every save refused without a word and every database error shown.
    void tryEveryBox(const WindowCase &wc)
    {
        int tried = 0, refused = 0, stopped = 0, stored = 0;
        QStringList wrong;
        int pair = 0;
        const int boxes = int(wc.boxes.size());
        for (int boxIndex = 0; boxIndex < boxes; ++boxIndex) {
            const Box &b = wc.boxes[boxIndex];
            for (int valueIndex = 0; valueIndex < int(hostileValues().size()); ++valueIndex) {
                const Hostile &h = hostileValues()[valueIndex];
                const WaysIn ways = waysIn(h, boxIndex, boxes, valueIndex, pair);
                for (bool paste : {false, true}) {
                    if (!(paste ? ways.pasted : ways.typed))
                        continue;
                    const QString where = QStringLiteral("%1 %2 %3 %4")
                                              .arg(QString::fromLatin1(wc.window), QString::fromLatin1(b.name),
                                                   paste ? QStringLiteral("pasted") : QStringLiteral("typed"),
                                                   QString::fromLatin1(h.name));
                    const Tried t = tryValue(wc, b, h, paste);
                    ++tried;
                    stopped += t.stoppedAtKey ? 1 : 0;
                    // A database error is no refusal.
                    for (const QString &m : t.messages)
                        if (showsDatabaseError(m))
                            wrong << where + QStringLiteral(": error ") + m.left(120);
                    // The key kept the box as it was and the save wrote the row as it was.
                    if (t.changed.isEmpty() && t.messages.isEmpty() && t.stored.isValid() &&
                        storedWrongly(b, t).isEmpty()) {
                        ++stored;
                        continue;
                    }
                    if (t.changed.isEmpty()) {
                        ++refused;
                        if (qEnvironmentVariableIsSet("ZV_SHOW_REFUSALS"))
                            std::cout << where.toStdString() << ": " << t.messages.join(QLatin1Char('|')).toStdString()
                                      << std::endl;
                        if (t.messages.isEmpty())
                            wrong << where + QStringLiteral(": nothing saved and nothing said");
                        continue;
                    }
                    ++stored;
                    const QString why = storedWrongly(b, t);
                    if (!why.isEmpty())
                        wrong << where + QStringLiteral(": ") + why;
                }
            }
        }
        std::cout << wc.window << ": hostile inputs tried " << tried << ", refused " << refused
                  << ", stopped at the key " << stopped << ", stored " << stored << ", stored wrongly " << wrong.size()
                  << std::endl;
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    }

private:
    std::unique_ptr<Snapshot> m_snapshot;
};

} // namespace zv::test
