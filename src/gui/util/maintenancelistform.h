#pragma once
#include "core/util/texts.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zv
{

// What a list's add/modify dialog is opened for.
enum class EditMode { Add, Modify };

// Editable list of one table (levels, units, 规格 names, goods, points
// standards, offers, gifts, suppliers, income and expense items) with an
// add/modify dialog and a search dialog. A window sets its table, columns,
// texts and dialogs in its constructor and overrides its own protections.
class MaintenanceListForm : public GridListForm
{
    Q_OBJECT
public:
    explicit MaintenanceListForm(QWidget *parent = nullptr);
    ~MaintenanceListForm() override;

    QString table() const { return m_table; }
    QString keyColumn() const { return m_key; }

    // For the window's dialogs: the list after a search, a row added or changed, the footer count.
    void applyList(const criteria::SqlText &statement); // throws DbError
    void appendRowByKey(const QVariant &key);           // throws DbError
    void refreshCurrentRow();                           // throws DbError
    // After a dialog's save: the row added, or the current row read again. A
    // failed read is shown; the save stands.
    void showSavedRow(EditMode mode, const QVariant &key);
    void refreshCountFooter();

    void FormShow() override;
    virtual void TBtnAddClick();
    virtual void TBtnModifyClick();
    virtual void TBtnDeleteClick();
    virtual void TBtnRefreshClick() { FormShow(); }
    virtual void TBtnExportClick();
    virtual void DBGridEh1DblClick();
    virtual void DBGridEh1TitleBtnClick(int column);

protected:
    // Configuration, from the window's constructor.
    void setTable(const QString &table, const QString &keyColumn = QStringLiteral("id"));
    // What the question names: "确实要删除{kind}〖{name}〗吗？".
    void setKind(const QString &kind, const QString &nameField);
    void setNothingToModify(const QString &text) { m_nothingToModify = text; }
    void setNothingToDelete(const QString &text) { m_nothingToDelete = text; }
    void setNothingToExport(const QString &text) { m_nothingToExport = text; }
    // The first column's footer shows "共{N}条记录", set after every change.
    void setCountFooter(bool on) { m_countFooter = on; }
    // A list of thousands of rows: its first rows show at once, the others
    // arrive at the next turns of the event loop (see DBGridEh::openInSteps).
    void setListInSteps(bool on) { m_inSteps = on; }

    // The window's dialogs, created for one use.
    virtual std::unique_ptr<QDialog> createEditDialog(EditMode) { return nullptr; }
    // Protections: false stops (the window has shown its reason).
    virtual bool allowModify(const QSqlRecord &) { return true; }
    virtual bool allowDelete(const QSqlRecord &) { return true; }
    virtual QString deleteQuestion(const QSqlRecord &row) const;
    // Removes the row from the table; throws DbError.
    virtual void deleteRecord(const QSqlRecord &row);

private:
    QString m_table;
    QString m_key = QStringLiteral("id");
    QString m_kind;
    QString m_nameField;
    QString m_nothingToModify;
    QString m_nothingToDelete;
    QString m_nothingToExport;
    bool m_countFooter = false;
    bool m_inSteps = false;
};

// The add/modify dialog of a list of single names (units, 规格 names).
struct SingleNameSpec {
    QString kind;            // "计量单位"
    QString column;          // "dwmc"
    QString editName;        // "Edtjldw"
    QString label;           // "计量单位名称："
    QString addDuplicate;    // "添加的计量单位名称重复！"
    QString modifyDuplicate; // "所修改的计量单位名称重复！"
    QString duplicateCaption = texts::CaptionRemind;
    Msg::Icon duplicateIcon = Msg::Icon::Information;
};

class SingleNameDialog : public QDialog
{
    Q_OBJECT
public:
    SingleNameDialog(MaintenanceListForm &list, const SingleNameSpec &spec, EditMode mode, QWidget *parent = nullptr);

    virtual void FormShow();
    virtual void BtnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

    QLineEdit *Edit = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnExit = nullptr;

private:
    MaintenanceListForm &m_list;
    SingleNameSpec m_spec;
    EditMode m_mode;
};

// The search dialog of a maintenance list: fixed boxes, each adding its
// condition when it holds a value; all bound.
struct SearchBox {
    QString label;    // "查询关键字："
    QString editName; // "EdtSearchStr"
    criteria::Criterion criterion;
    QString comparisonName; // number boxes: name of their comparison list ("Cmbtiaojian")
};

class FixedFieldSearchDialog : public QDialog
{
    Q_OBJECT
public:
    FixedFieldSearchDialog(MaintenanceListForm &list, const QList<SearchBox> &boxes, QWidget *parent = nullptr);

    virtual void BtnSearchClick();

protected:
    MaintenanceListForm &m_list;
    QList<SearchBox> m_boxes;
    QList<QLineEdit *> m_edits;
    QList<QComboBox *> m_comparisons;
    QPushButton *BtnSearch = nullptr;
    QPushButton *BtnExit = nullptr;
};

} // namespace zv
