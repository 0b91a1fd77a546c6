/*
 * Defines what a member grid shows and ties one grid to the statement behind it.
 * MemberListColumns() gives the columns of a place, MemberRowDelegate colours rows through
 * MemberRowColour(), and OpenMemberGrid() runs a query. MemberList builds on these: open()
 * remembers the database and query, and reopen(), refreshCurrentRow() and showSavedMember() rely
 * on that and do nothing before a first open(). state() and restore() carry query, sort and
 * current member from one list to another.
 */
#include "gui/members/membergrid.h"

#include "core/util/logging.h"
#include "gui/util/gridcolumns.h"

#include <QStyledItemDelegate>

namespace zv::members
{

namespace
{

GridColumn number(const char *field, const char *title, int width, ColumnKind kind, bool sum)
{
    return col(field, title, width, kind, sum ? FooterKind::Sum : FooterKind::None);
}

// Changes only the style option, so the usual painting stays in use. The grid is its parent and
// deletes it, since setItemDelegate() takes no ownership.
class MemberRowDelegate : public QStyledItemDelegate
{
public:
    explicit MemberRowDelegate(DBGridEh *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // listRow() gives the row number MemberRowColour() expects for a view index. An invalid
        // colour means an ordinary row, whose palette stays untouched.
        const QColor colour = MemberRowColour(*m_grid, m_grid->listRow(index));
        if (colour.isValid()) {
            // Selected, the row keeps its warning colour on a pale selection
            // instead of turning pale itself on the dark one.
            option->palette.setColor(QPalette::Text, colour);
            option->palette.setColor(QPalette::HighlightedText, colour);
            option->palette.setColor(QPalette::Highlight, QColor(0xcc, 0xe4, 0xf7));
        }
    }

private:
    DBGridEh *m_grid;
};

} // namespace

QList<GridColumn> MemberListColumns(MemberListPlace place, const QHash<QString, QString> &customLabels)
{
    // False for the main view too, which shares the longer column list below but gets no sums.
    const bool sums = place == MemberListPlace::ListWindow;
    // The label under the card column and the count under the name column read as one text, such
    // as "会员合计：" followed by 25, so the two columns belong side by side.
    GridColumn card = col("hykh", "会员卡号", 80);
    card.footer = FooterKind::Label;
    card.footerText = QStringLiteral("会员合计：");
    GridColumn name = col("hyxm", "姓名", 70);
    name.footer = FooterKind::Count;

    if (place == MemberListPlace::Picker) {
        return {
            card,
            name,
            col("pyjm", "拼音简码", 60),
            col("hyxb", "性别", 36),
            col("hyzt", "会员状态", 60),
            col("hyklx", "会员卡类型", 70),
            col("hykjb", "会员卡级别", 70),
            number("bkrq", "办卡日期", 76, ColumnKind::Date, false),
            number("dqrq", "到期日期", 76, ColumnKind::Date, false),
            number("hyjf", "会员积分", 70, ColumnKind::Points, false),
            col("birthday", "生日", 76),
            col("mobile", "手机", 90),
            col("phone", "固定电话", 90),
            col("dwzy", "单位职业", 90),
            col("hyfz", "会员分组", 80),
            col("hyzjmc", "会员证件名称", 80),
            col("zjhm", "证件号码", 120),
            col("lxdz", "联系地址", 120),
            col("dzyx", "电子邮箱", 100),
            col("qtxx", "其它信息", 100),
            number("ljczje", "累计充值金额", 90, ColumnKind::Money, false),
            number("czcs", "充值次数", 60, ColumnKind::Integer, false),
            number("ljxf", "累计消费", 90, ColumnKind::Money, false),
            number("xfcs", "消费次数", 60, ColumnKind::Integer, false),
            number("knye_cs", "卡内余额/次数", 90, ColumnKind::Points, false),
            col("bz", "备注", 120),
        };
    }

    QList<GridColumn> columns = {
        card,
        name,
        col("pyjm", "拼音简码", 60),
        col("hyxb", "性别", 36),
        col("hyzt", "会员状态", 60),
        col("hyklx", "会员卡类型", 70),
        col("hyfz", "会员分组", 80),
        col("hykjb", "会员卡级别", 70),
        col("czjcyhms", "优惠模式", 90),
        number("hyjf", "会员积分", 70, ColumnKind::Points, sums),
        number("ljxf", "累计消费", 90, ColumnKind::Money, sums),
        number("xfcs", "消费次数", 60, ColumnKind::Integer, sums),
        number("knye_cs", "卡内余额/次数", 90, ColumnKind::Points, sums),
        number("ljczje", sums ? "累计充值金额" : "累计充值", 90, ColumnKind::Money, sums),
        number("czcs", "充值次数", 60, ColumnKind::Integer, sums),
        number("bkrq", "办卡日期", 76, ColumnKind::Date, false),
        number("dqrq", "到期日期", 76, ColumnKind::Date, false),
        col("phone", "联系电话", 90),
        col("mobile", "手机", 90),
        col("hyzjmc", "会员证件名称", 80),
        col("zjhm", "证件号码", 120),
        col("birthday", "生日", 76),
        col("dwzy", "单位职业", 90),
        col("lxdz", "联系地址", 120),
        col("qtxx", "其它信息", 100),
        col("bz", "备注", 120),
    };
    for (int i = 1; i <= 6; ++i) {
        // For i = 3 the field is "zdy3" and its title is the label stored under "zdy3", or "zdy3"
        // itself when none was given.
        const QString field = QStringLiteral("zdy%1").arg(i);
        columns << GridColumn{field, customLabels.value(field, field), 80};
    }
    // The member view keeps the columns it does not show, so that it can take
    // over a list the member list window sorted by one of them.
    if (place == MemberListPlace::MainView)
        for (GridColumn &c : columns)
            if (c.field == QLatin1String("mobile") || c.field == QLatin1String("qtxx") ||
                c.field.startsWith(QLatin1String("zdy")))
                c.visible = false;
    return columns;
}

QColor MemberRowColour(const DBGridEh &grid, int row)
{
    if (!grid.isOpen() || grid.rowCount() == 0)
        return {};
    const QString hyzt = grid.value(row, QStringLiteral("hyzt")).toString();
    const QString dqrq = grid.value(row, QStringLiteral("dqrq")).toString();
    return MemberRowDrawnRed(hyzt, dqrq) ? QColor(Qt::red) : QColor();
}

void DrawMemberRow(DBGridEh *grid)
{
    grid->setItemDelegate(new MemberRowDelegate(grid));
}

void OpenMemberGrid(DBGridEh *grid, const QSqlDatabase &db, const MemberListQuery &given)
{
    // rowsByKey selects a two-step opening: the first statement finds the ids that meet the
    // condition, the second reads rows by id. Both branches order by id, so the way chosen does
    // not change the order of the list.
    const MemberListQuery query = QuickestMemberQuery(db, given);
    if (query.rowsByKey) {
        // The condition was for finding the keys; the rows need only those.
        grid->openKeyed(db, query.select(QStringLiteral("id")) + QStringLiteral(" order by id"), query.binds,
                        QStringLiteral("select * from hyxx where id in (%1)"));
        return;
    }
    grid->openKeyed(db, query.select() + QStringLiteral(" order by id"), QStringLiteral("id"), query.binds);
}

// ---------------------------------------------------------------- list

MemberList::MemberList(DBGridEh *grid, QObject *parent) : QObject(parent), m_grid(grid) {}

void MemberList::open(const QSqlDatabase &db, const MemberListQuery &query)
{
    // Runs before the members are set: if it throws, m_db and m_query still describe the statement
    // whose rows the grid goes on showing.
    OpenMemberGrid(m_grid, db, query);
    m_db = db;
    m_query = query;
}

void MemberList::reopen()
{
    if (!m_db.isValid())
        return;
    open(m_db, m_query);
}

MemberRecord MemberList::currentMember() const
{
    return MemberFromRecord(currentRecord());
}

QVariantList MemberList::valuesOf(const QSqlRecord &record) const
{
    // The values follow the grid's field order, not the record's. A field the record lacks gives
    // an invalid QVariant, which keeps the later values in their places.
    const QStringList &fields = m_grid->dataSet().fieldNames();
    QVariantList values;
    values.reserve(fields.size());
    for (const QString &f : fields)
        values << record.value(f);
    return values;
}

void MemberList::refreshCurrentRow()
{
    // The member is looked up by the card number the row still shows, so this suits only changes
    // that keep the number. When no member is found the row stays as it was.
    const QString card = currentRecord().value(QStringLiteral("hykh")).toString();
    if (card.isEmpty() || !m_db.isValid())
        return;
    if (const auto row = LoadMemberRow(m_db, card))
        m_grid->replaceCurrentRow(valuesOf(*row));
}

int MemberList::rowOfKey(qint64 key) const
{
    // 0 stands for "no current member" in MemberListState, so it must not match a row.
    if (key == 0)
        return -1;
    const GridDataSet &data = m_grid->dataSet();
    for (int r = 0, n = m_grid->rowCount(); r < n; ++r)
        if (data.keyAt(r) == key)
            return r;
    return -1;
}

void MemberList::showSavedMember(const QString &hykh)
{
    if (hykh.isEmpty() || !m_db.isValid())
        return;
    const auto row = LoadMemberRow(m_db, hykh);
    if (!row)
        return;
    // reopen() clears the sort, so column and order are taken before it and applied again after
    // it. The row is searched for last because sorting moves it.
    const int sorted = m_grid->sortedColumn();
    const Qt::SortOrder order = m_grid->sortedOrder();
    reopen();
    if (sorted >= 0)
        m_grid->sortRows(sorted, order);
    const int shown = rowOfKey(row->value(QStringLiteral("id")).toLongLong());
    if (shown >= 0) {
        m_grid->setCurrentRow(shown);
        return;
    }
    // A member outside the list's condition is still shown, after the others.
    m_grid->appendRow(valuesOf(*row));
}

MemberListState MemberList::state() const
{
    MemberListState s;
    s.open = isOpen();
    s.query = m_query;
    if (m_grid->sortedColumn() >= 0) {
        // Stored by field name because the places number their columns differently: counted from
        // 0, bkrq is column 7 for the picker and 15 for the other two.
        s.sortField = m_grid->gridColumns().value(m_grid->sortedColumn()).field;
        s.sortOrder = m_grid->sortedOrder();
    }
    s.currentKey = m_grid->currentValue(QStringLiteral("id")).toLongLong();
    return s;
}

void MemberList::restore(const QSqlDatabase &db, const MemberListState &state)
{
    if (!state.open) {
        m_grid->close();
        return;
    }
    open(db, state.query);
    // Sorting has to follow open(), which clears it, and precede rowOfKey(), whose result it would
    // change. A field without a column here leaves the statement's order.
    if (!state.sortField.isEmpty()) {
        const int column = m_grid->columnOfField(state.sortField);
        if (column >= 0)
            m_grid->sortRows(column, state.sortOrder);
    }
    const int current = rowOfKey(state.currentKey);
    if (current >= 0)
        m_grid->setCurrentRow(current);
}

} // namespace zv::members
