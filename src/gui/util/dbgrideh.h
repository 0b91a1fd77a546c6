#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVector>

namespace zv
{

// How a grid column shows, sums, sorts and exports its values.
enum class ColumnKind {
    Text,
    Integer,  // quantities and counts: plain INTEGER, summed
    Money,    // INTEGER ten-thousandths shown "￥###0.00", summed
    Points,   // INTEGER ten-thousandths shown as their shortest decimal, summed
    Date,     // TEXT "yyyy-MM-dd"
    DateTime, // TEXT "yyyy-MM-dd HH:mm:ss"
};

enum class FooterKind {
    None,
    Label, // a fixed text such as "合计："
    Count, // the number of rows
    Sum,   // the column's sum, in the column's format
    Code,  // a text the window sets (for example "共{N}条记录")
};

struct GridColumn {
    QString field; // field of the rows; empty: the column is bound to nothing
    QString title;
    int width = 80; // pixels
    ColumnKind kind = ColumnKind::Text;
    FooterKind footer = FooterKind::None;
    QString footerText; // Label text, or the initial Code text
    bool visible = true;
};

// The rows of one statement, read whole so that the grid can re-order them
// without running the statement again. Each window owns its own.
class GridDataSet
{
public:
    // Runs the statement with its bound values; throws DbError.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // For lists that may run to millions of rows: keysSql selects only the
    // integer keys of the rows, in shown order; rowsSql selects the rows
    // themselves, key column first, "where {key} in (%1)". The rows are read
    // a block at a time when they are first needed (shown, sorted, exported).
    // Throws DbError when either statement is refused.
    void openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds, const QString &rowsSql);
    bool isKeyed() const { return m_keyed; }
    // Reads every row not read yet.
    void fetchAll() const;
    // Runs the last statement again.
    void reopen();
    void close();

    bool isOpen() const { return m_open; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const QStringList &fieldNames() const { return m_fields; }
    // Position of a field, found regardless of case; -1 when absent.
    int fieldIndex(const QString &name) const;
    QVariant value(int row, int field) const;
    QSqlRecord record(int row) const;
    QString statement() const { return m_sql; }
    QVariantList binds() const { return m_binds; }

    void removeRow(int row);
    void replaceRow(int row, const QVariantList &values);
    void appendRow(const QVariantList &values);

private:
    // Rows not read yet are empty lists; a read row always holds every field.
    void load(int first, int last) const;
    QSqlQuery &selectByKeys(int first, int last) const;
    void fill(QSqlQuery &q, int first, int last) const;
    const QVariantList &row(int r) const;

    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    QStringList m_fields;
    QSqlRecord m_template;
    // Filled on demand in keyed mode, hence mutable.
    mutable QVector<QVariantList> m_rows;
    bool m_open = false;
    bool m_keyed = false;
    QString m_rowsSql;
    QVector<qint64> m_keys; // keyed mode: the key of every row, in row order
    int m_keyField = -1;
    // A statement prepared once and run again for each block. A copy of the
    // data set starts without one and prepares its own: a QSqlQuery is moved, never copied.
    struct PreparedRows : QSqlQuery {
        PreparedRows() = default;
        PreparedRows(const PreparedRows &) : QSqlQuery() {}
        PreparedRows(PreparedRows &&) = default;
        PreparedRows &operator=(const PreparedRows &)
        {
            QSqlQuery::operator=(QSqlQuery());
            return *this;
        }
        PreparedRows &operator=(PreparedRows &&) = default;
        using QSqlQuery::operator=;
    };
    mutable PreparedRows m_byKeys;     // a screenful of rows
    mutable PreparedRows m_bulkByKeys; // many rows at once (sorting, sums)
};

class GridModel;
class GridFooter;

// The list grid every list window shows: read-only, whole-row selection,
// one footer row (labels, counts, sums), title clicks that re-order the shown
// rows (first click descending, then alternating; another title starts again).
class DBGridEh : public QTableView
{
    Q_OBJECT
public:
    explicit DBGridEh(QWidget *parent = nullptr);
    ~DBGridEh() override;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &gridColumns() const { return m_columns; }
    // Grid column of a field, regardless of case; -1 when absent.
    int columnOfField(const QString &field) const;
    // Shows or hides a column (hidden columns are neither printed nor exported).
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;

    // Rows: runs the statement and shows its rows; the title sort mark is cleared.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // The same for very long lists, read as they are needed (see GridDataSet::openKeyed).
    void openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds, const QString &rowsSql);
    void reopen();
    void close();
    bool isOpen() const { return m_data.isOpen(); }
    // Rows currently shown.
    int rowCount() const;
    const GridDataSet &dataSet() const { return m_data; }

    // Values of a shown row (in shown order).
    QVariant value(int row, const QString &field) const;
    // By the field's position in the data set (see dataSet().fieldIndex()).
    QVariant valueAt(int row, int field) const { return m_data.value(dataRow(row), field); }
    QSqlRecord record(int row) const;
    // Text of a cell as the grid shows it.
    QString cellText(int row, int column) const;

    int currentRow() const; // -1 without rows
    void setCurrentRow(int row);
    QSqlRecord currentRecord() const;
    QVariant currentValue(const QString &field) const;

    // Changes to the shown rows without running the statement again.
    void removeCurrentRow();
    void replaceCurrentRow(const QVariantList &values);
    void appendRow(const QVariantList &values);

    // Footer row.
    bool hasFooter() const;
    QString footerText(int column) const;
    // Text of a Code footer (and of any column's footer from now on).
    void setFooterText(int column, const QString &text);

    // Title sort: what a click on the column's title does.
    void titleClick(int column);
    // Re-orders the shown rows by a column; the sort mark shows it.
    void sortRows(int column, Qt::SortOrder order);
    int sortedColumn() const { return m_sortColumn; }
    Qt::SortOrder sortedOrder() const { return m_sortOrder; }
    // Whether title clicks sort (on by default).
    void setTitleSort(bool on) { m_titleSort = on; }

    // Formats a value as a column of this kind shows it.
    static QString displayText(ColumnKind kind, const QVariant &value);

Q_SIGNALS:
    // After a title click has been handled.
    void titleBtnClick(int column);
    // The shown rows were replaced, re-ordered or changed.
    void rowsChanged();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridModel;
    friend class GridFooter;
    int dataRow(int row) const;
    void showData(GridDataSet &&fresh);
    void resetOrder();
    void refreshFooter();
    void applyColumns();

    QList<GridColumn> m_columns;
    QVector<int> m_fieldOf; // grid column -> data set field (-1 unbound)
    QStringList m_footerCode;
    GridDataSet m_data;
    QVector<int> m_order; // shown row -> data set row
    GridModel *m_model = nullptr;
    GridFooter *m_footer = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    bool m_titleSort = true;
    bool m_layoutBusy = false;
};

} // namespace zv
