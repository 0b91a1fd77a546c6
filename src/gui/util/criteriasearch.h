#pragma once
#include "core/util/criteria.h"
#include "gui/util/form.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zv
{

class QueryForm;

// The search dialog of a query window: one criterion picked from the list's
// columns, a matching mode and a value; the result replaces the window's rows.
// A window's dialog names its criteria in its constructor.
class CriteriaSearchDialog : public TForm
{
    Q_OBJECT
public:
    // groupCaption: the box's caption, after the owner ("会员工本费查询").
    CriteriaSearchDialog(QueryForm &owner, const QString &groupCaption, QWidget *parent = nullptr);

    // Entries listed before the fields' own, in this order.
    void addFixedCriterion(const criteria::Criterion &criterion);
    // The caption a field of the owner's rows is listed under (fields without one are left out).
    void setFieldCriterion(const QString &field, const criteria::Criterion &criterion);
    // Both dates start at today instead of a week ago.
    void setDatesStartToday(bool on) { m_datesToday = on; }
    // Name of the choice list (Cmbdjlx, Cmbfkfs, Cmbtkfs).
    void setChoiceObjectName(const QString &name);

    // The criteria as listed, after FormShow.
    const QList<criteria::Criterion> &listedCriteria() const { return m_listed; }

    virtual void FormShow();
    virtual void TiaoJianCmbChange(int index);
    virtual void SearchBtnClick();

protected:
    // The statement of a search, or why it is refused; a window with its own rules overrides it.
    virtual criteria::Search buildStatement(const criteria::SearchInput &input);
    criteria::SearchInput currentInput() const;
    QueryForm &owner() const { return m_owner; }

    QGroupBox *GroupBox1 = nullptr;
    QComboBox *TiaoJianCmb = nullptr;
    QRadioButton *Opt1 = nullptr;
    QRadioButton *Opt2 = nullptr;
    QLineEdit *SearchStrEdt = nullptr;
    QComboBox *Cmbdjlx = nullptr;
    QComboBox *Cmbtiaojian = nullptr;
    QLineEdit *Edtvalue = nullptr;
    QDateEdit *DTP1 = nullptr;
    QLabel *LabelTo = nullptr;
    QDateEdit *DTP2 = nullptr;
    QPushButton *SearchBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    void fillChoices(const criteria::Criterion &criterion);

    QueryForm &m_owner;
    QList<criteria::Criterion> m_fixed;
    QHash<QString, criteria::Criterion> m_byField; // lower-case field name
    QList<criteria::Criterion> m_listed;
    bool m_datesToday = false;
};

} // namespace zv
