#include "util/dbgrideh.h"

#include "util/currency.h"
#include "util/sql.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <numeric>

namespace zv
{

// ---------------------------------------------------------------- data set

void GridDataSet::open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = prepareQuery(db, sql);
    q.setForwardOnly(true);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    execQuery(q);

    QVector<QVariantList> rows;
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        rows.append(std::move(row));
    }
    m_db = db;
    m_sql = sql;
    m_binds = binds;
    m_template = rec;
    m_fields.clear();
    for (int i = 0; i < n; ++i)
        m_fields << rec.fieldName(i);
    m_rows = std::move(rows);
    m_open = true;
    m_keyed = false;
    m_rowsSql.clear();
    m_keys.clear();
    m_byKeys = QSqlQuery();
    m_bulkByKeys = QSqlQuery();
}

namespace
{

// Rows read at a time: a screenful and some scrolling either way. The one
// statement that reads them is prepared once per list and run again for
// each block, its key list padded by repeating a key.
constexpr int KeyBlock = 256;
constexpr int BulkBlock = 2048;

} // namespace

void GridDataSet::openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds,
                            const QString &rowsSql)
{
    QSqlQuery q = prepareQuery(db, keysSql);
    q.setForwardOnly(true);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    execQuery(q);
    GridDataSet next;
    while (q.next())
        next.m_keys.append(q.value(0).toLongLong());
    q.finish();

    next.m_db = db;
    next.m_sql = keysSql;
    next.m_binds = binds;
    next.m_rowsSql = rowsSql;
    next.m_rows = QVector<QVariantList>(next.m_keys.size());
    next.m_keyField = 0;
    next.m_keyed = true;
    next.m_open = true;
    // The first block also tells the fields, even of an empty list.
    const int shown = static_cast<int>(std::min<qsizetype>(next.m_keys.size(), KeyBlock));
    QSqlQuery &rows = next.selectByKeys(0, shown);
    next.m_template = rows.record();
    for (int i = 0; i < next.m_template.count(); ++i)
        next.m_fields << next.m_template.fieldName(i);
    next.fill(rows, 0, shown);
    *this = std::move(next);
}

QSqlQuery &GridDataSet::selectByKeys(int first, int last) const
{
    const bool bulk = last - first > KeyBlock;
    const int size = bulk ? BulkBlock : KeyBlock;
    QSqlQuery &q = bulk ? m_bulkByKeys : m_byKeys;
    if (q.lastQuery().isEmpty()) {
        QStringList marks;
        for (int i = 0; i < size; ++i)
            marks << QStringLiteral("?");
        q = prepareQuery(m_db, m_rowsSql.arg(marks.join(QLatin1Char(','))));
        q.setForwardOnly(true);
    }
    int bound = 0;
    for (int r = first; r < last && bound < size; ++r)
        if (m_rows[r].isEmpty())
            q.bindValue(bound++, m_keys[r]);
    // An empty block still runs, for the fields; whatever it finds is not wanted.
    const QVariant pad = bound > 0 ? q.boundValue(0) : QVariant(qlonglong(0));
    while (bound < size)
        q.bindValue(bound++, pad);
    execQuery(q);
    return q;
}

void GridDataSet::fill(QSqlQuery &q, int first, int last) const
{
    QHash<qint64, int> rowOf;
    for (int r = first; r < last; ++r)
        if (m_rows[r].isEmpty())
            rowOf.insert(m_keys[r], r);
    const int n = static_cast<int>(m_fields.size());
    while (q.next()) {
        const auto at = rowOf.constFind(q.value(m_keyField).toLongLong());
        if (at == rowOf.cend())
            continue;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        m_rows[*at] = std::move(row);
    }
    // No statement stays open between blocks: the list's own commands write to these tables.
    q.finish();
    // A row deleted since the keys were read shows blank.
    for (int r = first; r < last; ++r)
        if (m_rows[r].isEmpty()) {
            QVariantList row(n);
            row[m_keyField] = m_keys[r];
            m_rows[r] = std::move(row);
        }
}

void GridDataSet::load(int first, int last) const
{
    bool wanted = false;
    for (int r = first; r < last && !wanted; ++r)
        wanted = m_rows[r].isEmpty();
    if (!wanted)
        return;
    try {
        fill(selectByKeys(first, last), first, last);
    } catch (const std::exception &) {
        // Reached from painting, where nothing can be reported: the rows stay
        // blank rather than being read again at every repaint.
        QSqlQuery none;
        fill(none, first, last);
    }
}

const QVariantList &GridDataSet::row(int r) const
{
    if (m_keyed && m_rows[r].isEmpty()) {
        const int first = r - r % KeyBlock;
        load(first, std::min(rowCount(), first + KeyBlock));
    }
    return m_rows[r];
}

void GridDataSet::fetchAll() const
{
    if (!m_keyed)
        return;
    for (int first = 0; first < rowCount(); first += BulkBlock)
        load(first, std::min(rowCount(), first + BulkBlock));
}

void GridDataSet::reopen()
{
    if (m_sql.isEmpty())
        return;
    if (m_keyed)
        openKeyed(m_db, m_sql, m_binds, m_rowsSql);
    else
        open(m_db, m_sql, m_binds);
}

void GridDataSet::close()
{
    m_rows.clear();
    m_keys.clear();
    m_byKeys = QSqlQuery();
    m_bulkByKeys = QSqlQuery();
    m_open = false;
}

int GridDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant GridDataSet::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0)
        return {};
    const QVariantList &values = this->row(row);
    return field < values.size() ? values[field] : QVariant();
}

QSqlRecord GridDataSet::record(int row) const
{
    QSqlRecord r = m_template;
    if (row < 0 || row >= m_rows.size())
        return r;
    const QVariantList &values = this->row(row);
    for (int i = 0; i < r.count() && i < values.size(); ++i)
        r.setValue(i, values[i]);
    return r;
}

void GridDataSet::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.remove(row);
    if (m_keyed)
        m_keys.remove(row);
}

void GridDataSet::replaceRow(int row, const QVariantList &values)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = values;
    if (m_keyed)
        m_keys[row] = values.value(m_keyField).toLongLong();
}

void GridDataSet::appendRow(const QVariantList &values)
{
    m_rows.append(values);
    if (m_keyed)
        m_keys.append(values.value(m_keyField).toLongLong());
}

// ---------------------------------------------------------------- model

class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(DBGridEh *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_grid->m_order.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_grid->m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const GridColumn &c = m_grid->m_columns[index.column()];
        switch (role) {
        case Qt::DisplayRole:
            return DBGridEh::displayText(
                c.kind, m_grid->m_data.value(m_grid->m_order[index.row()], m_grid->m_fieldOf[index.column()]));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(c.kind));
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_grid->m_columns.size())
            return m_grid->m_columns[section].title;
        // The row header is only the current-row marker, as in the lists before.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    static Qt::Alignment alignment(ColumnKind kind)
    {
        switch (kind) {
        case ColumnKind::Integer:
        case ColumnKind::Money:
        case ColumnKind::Points:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void relayout(const std::function<void()> &change)
    {
        Q_EMIT layoutAboutToBeChanged();
        change();
        Q_EMIT layoutChanged();
    }

private:
    DBGridEh *m_grid;
};

// ---------------------------------------------------------------- footer

class GridFooter : public QWidget
{
public:
    explicit GridFooter(DBGridEh *grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        for (int c = 0; c < m_grid->m_columns.size(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            const QRect cell(m_grid->columnViewportPosition(c), 0, m_grid->columnWidth(c), height());
            p.setPen(palette().mid().color());
            p.drawLine(cell.right(), 0, cell.right(), height());
            p.setPen(palette().buttonText().color());
            p.drawText(cell.adjusted(3, 1, -3, 0), GridModel::alignment(m_grid->m_columns[c].kind),
                       m_grid->footerText(c));
        }
    }

private:
    DBGridEh *m_grid;
};

// ---------------------------------------------------------------- grid

DBGridEh::DBGridEh(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DBGridEh1"));
    m_footer = new GridFooter(this);
    m_footer->hide();
    m_model = new GridModel(this);
    setModel(m_model);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);

    QHeaderView *head = horizontalHeader();
    head->setSectionsClickable(true);
    head->setHighlightSections(false);
    head->setSortIndicatorShown(false);
    // A title click sorts; it never selects the column.
    QObject::disconnect(head, SIGNAL(sectionPressed(int)), this, nullptr);
    QObject::disconnect(head, SIGNAL(sectionEntered(int)), this, nullptr);
    connect(head, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_titleSort)
            titleClick(logical);
        Q_EMIT titleBtnClick(logical);
    });
    connect(head, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(head, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
}

DBGridEh::~DBGridEh() = default;

void DBGridEh::setColumns(const QList<GridColumn> &columns)
{
    m_model->reset([&] {
        m_columns = columns;
        m_footerCode.clear();
        for (const GridColumn &c : m_columns)
            m_footerCode << (c.footer == FooterKind::Code ? c.footerText : QString());
        m_sortColumn = -1;
        resetOrder();
    });
    applyColumns();
    updateGeometries();
    refreshFooter();
}

void DBGridEh::applyColumns()
{
    m_fieldOf.clear();
    for (const GridColumn &c : m_columns)
        m_fieldOf << (c.field.isEmpty() ? -1 : m_data.fieldIndex(c.field));
    for (int i = 0; i < m_columns.size(); ++i) {
        setColumnWidth(i, m_columns[i].width);
        setColumnHidden(i, !m_columns[i].visible);
    }
    horizontalHeader()->setSortIndicatorShown(false);
}

int DBGridEh::columnOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DBGridEh::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].visible = visible;
    setColumnHidden(column, !visible);
    m_footer->update();
}

bool DBGridEh::isColumnVisible(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].visible;
}

void DBGridEh::open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    GridDataSet fresh;
    fresh.open(db, sql, binds); // a refused statement leaves the shown rows as they were
    showData(std::move(fresh));
}

void DBGridEh::openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds,
                         const QString &rowsSql)
{
    GridDataSet fresh;
    fresh.openKeyed(db, keysSql, binds, rowsSql);
    showData(std::move(fresh));
}

void DBGridEh::reopen()
{
    if (m_data.statement().isEmpty())
        return;
    GridDataSet copy = m_data;
    copy.reopen();
    showData(std::move(copy));
}

void DBGridEh::showData(GridDataSet &&fresh)
{
    m_model->reset([&] {
        m_data = std::move(fresh);
        m_sortColumn = -1;
        resetOrder();
    });
    applyColumns();
    if (rowCount() > 0)
        setCurrentRow(0);
    refreshFooter();
    Q_EMIT rowsChanged();
}

void DBGridEh::close()
{
    m_model->reset([&] {
        m_data.close();
        resetOrder();
    });
    refreshFooter();
    Q_EMIT rowsChanged();
}

int DBGridEh::rowCount() const
{
    return static_cast<int>(m_order.size());
}

int DBGridEh::dataRow(int row) const
{
    return row >= 0 && row < m_order.size() ? m_order[row] : -1;
}

void DBGridEh::resetOrder()
{
    m_order.resize(m_data.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
}

QVariant DBGridEh::value(int row, const QString &field) const
{
    return m_data.value(dataRow(row), m_data.fieldIndex(field));
}

QSqlRecord DBGridEh::record(int row) const
{
    return m_data.record(dataRow(row));
}

QString DBGridEh::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

int DBGridEh::currentRow() const
{
    if (rowCount() == 0)
        return -1;
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DBGridEh::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    int column = 0;
    while (column < m_columns.size() - 1 && isColumnHidden(column))
        ++column;
    setCurrentIndex(m_model->index(row, column));
    selectRow(row);
}

QSqlRecord DBGridEh::currentRecord() const
{
    return record(currentRow());
}

QVariant DBGridEh::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

void DBGridEh::removeCurrentRow()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_model->reset([&] {
        const int removed = m_order[row];
        m_data.removeRow(removed);
        m_order.remove(row);
        for (int &r : m_order)
            if (r > removed)
                --r;
    });
    if (rowCount() > 0)
        setCurrentRow(std::min(row, rowCount() - 1));
    refreshFooter();
    Q_EMIT rowsChanged();
}

void DBGridEh::replaceCurrentRow(const QVariantList &values)
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_data.replaceRow(m_order[row], values);
    Q_EMIT m_model->dataChanged(m_model->index(row, 0), m_model->index(row, m_model->columnCount() - 1));
    refreshFooter();
    Q_EMIT rowsChanged();
}

void DBGridEh::appendRow(const QVariantList &values)
{
    m_model->reset([&] {
        m_data.appendRow(values);
        m_order.append(m_data.rowCount() - 1);
    });
    setCurrentRow(rowCount() - 1);
    refreshFooter();
    Q_EMIT rowsChanged();
}

// ---------------------------------------------------------------- footer

bool DBGridEh::hasFooter() const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [](const GridColumn &c) { return c.footer != FooterKind::None; });
}

QString DBGridEh::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[column];
    if (!m_footerCode.value(column).isEmpty() || c.footer == FooterKind::Code)
        return m_footerCode.value(column);
    switch (c.footer) {
    case FooterKind::None:
    case FooterKind::Code:
        return {};
    case FooterKind::Label:
        return c.footerText;
    case FooterKind::Count:
        return QString::number(rowCount());
    case FooterKind::Sum:
        break;
    }
    const int field = m_fieldOf.value(column, -1);
    m_data.fetchAll();
    switch (c.kind) {
    case ColumnKind::Money:
    case ColumnKind::Points: {
        Currency sum;
        for (int r = 0; r < m_data.rowCount(); ++r)
            sum += Currency::fromDb(m_data.value(r, field));
        return c.kind == ColumnKind::Money ? sum.toYuan() : sum.toShortest();
    }
    case ColumnKind::Integer: {
        qlonglong sum = 0;
        for (int r = 0; r < m_data.rowCount(); ++r)
            sum += m_data.value(r, field).toLongLong();
        return QString::number(sum);
    }
    default:
        return {};
    }
}

void DBGridEh::setFooterText(int column, const QString &text)
{
    if (column < 0 || column >= m_columns.size())
        return;
    while (m_footerCode.size() < m_columns.size())
        m_footerCode << QString();
    m_footerCode[column] = text;
    m_footer->update();
}

void DBGridEh::refreshFooter()
{
    m_footer->setVisible(hasFooter());
    m_footer->update();
}

// ---------------------------------------------------------------- sort

void DBGridEh::titleClick(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // First click on a title: descending; the same title again: the other way.
    const Qt::SortOrder order =
        column == m_sortColumn && m_sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    sortRows(column, order);
}

void DBGridEh::sortRows(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const int field = m_fieldOf.value(column, -1);
    const ColumnKind kind = m_columns[column].kind;
    const int current = dataRow(currentRow());

    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);

    // Keys are read once; nulls come before every value.
    struct Key {
        bool null = true;
        double number = 0;
        QString text;
    };
    m_data.fetchAll();
    QVector<Key> keys(m_data.rowCount());
    const bool numeric = kind == ColumnKind::Integer || kind == ColumnKind::Money || kind == ColumnKind::Points;
    for (int r = 0; r < keys.size(); ++r) {
        const QVariant v = m_data.value(r, field);
        Key &k = keys[r];
        k.null = !v.isValid() || v.isNull();
        if (k.null)
            continue;
        if (numeric)
            k.number = v.toDouble();
        else
            k.text = v.toString();
    }
    auto less = [&](int a, int b) {
        const Key &x = keys[a];
        const Key &y = keys[b];
        if (x.null || y.null)
            return x.null && !y.null;
        if (numeric)
            return x.number < y.number;
        if (kind == ColumnKind::Date || kind == ColumnKind::DateTime)
            return x.text < y.text;
        return collator.compare(x.text, y.text) < 0;
    };
    m_model->relayout([&] {
        resetOrder();
        if (field >= 0) {
            if (order == Qt::AscendingOrder)
                std::stable_sort(m_order.begin(), m_order.end(), less);
            else
                std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
        }
    });
    m_sortColumn = column;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
    if (current >= 0)
        setCurrentRow(static_cast<int>(m_order.indexOf(current)));
    Q_EMIT rowsChanged();
}

QString DBGridEh::displayText(ColumnKind kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Money:
        return Currency::fromDb(value).toYuan();
    case ColumnKind::Points:
        return Currency::fromDb(value).toShortest();
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- layout

void DBGridEh::updateGeometries()
{
    // Moving the footer's margin resizes the viewport, which lays the table out again.
    if (m_layoutBusy)
        return;
    m_layoutBusy = true;
    // The table lays itself out for a viewport without the footer and clamps
    // the scroll position to that; the position is put back below.
    const int scrolled = verticalScrollBar()->value();
    QTableView::updateGeometries();
    const int footerHeight = hasFooter() ? fontMetrics().height() + 8 : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != footerHeight) {
        setViewportMargins(m.left(), m.top(), m.right(), footerHeight);
        // The table worked out its scroll range for the taller viewport.
        if (verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
            const int viewportHeight = viewport()->height();
            int rowsInViewport = 0;
            for (int height = 0, row = verticalHeader()->count() - 1; row >= 0; --row) {
                const int logical = verticalHeader()->logicalIndex(row);
                if (verticalHeader()->isSectionHidden(logical))
                    continue;
                height += verticalHeader()->sectionSize(logical);
                if (height > viewportHeight)
                    break;
                ++rowsInViewport;
            }
            rowsInViewport = std::max(rowsInViewport, 1);
            const int visibleRows = verticalHeader()->count() - verticalHeader()->hiddenSectionCount();
            verticalScrollBar()->setRange(0, std::max(0, visibleRows - rowsInViewport));
            verticalScrollBar()->setPageStep(rowsInViewport);
        } else {
            verticalScrollBar()->setRange(0, std::max(0, verticalHeader()->length() - viewport()->height()));
            verticalScrollBar()->setPageStep(viewport()->height());
        }
    }
    const QRect vg = viewport()->geometry();
    if (footerHeight > 0) {
        // The row header follows the shorter viewport, or it would scroll the last rows under the footer.
        QHeaderView *rows = verticalHeader();
        if (!rows->isHidden())
            rows->setGeometry(vg.left() - rows->width(), vg.top(), rows->width(), vg.height());
        verticalScrollBar()->setValue(std::min(scrolled, verticalScrollBar()->maximum()));
        const QScrollBar *bar = verticalScrollBar();
        if (verticalScrollMode() != QAbstractItemView::ScrollPerItem)
            rows->setOffset(bar->value());
        else if (bar->maximum() > 0 && bar->value() == bar->maximum())
            rows->setOffsetToLastSection();
        else
            rows->setOffsetToSectionPosition(bar->value());
    }
    m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footerHeight);
    m_footer->setVisible(footerHeight > 0);
    m_footer->update();
    m_layoutBusy = false;
}

void DBGridEh::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0)
        m_footer->update();
}

} // namespace zv
