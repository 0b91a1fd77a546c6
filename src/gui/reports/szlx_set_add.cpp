/*
 * Asks for an item's name and kind and saves them, as a new item or over the list's current one,
 * depending on the mode given at construction. In modify mode FormShow must run before a save,
 * since it reads the id and the old values from the list's grid. An exception or a refusal leaves
 * the dialog open with the input kept; a success shows the saved row in the list.
 */
#include "gui/reports/szlx_set_add.h"

#include "core/reports/incomeexpense.h"
#include "gui/reports/szlx_set.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::reports
{

Tfrmszlx_set_add::Tfrmszlx_set_add(Tfrmszlx_set &list, EditMode mode, QWidget *parent)
    : TForm(parent ? parent : &list), m_list(list), m_mode(mode)
{
    setObjectName(QStringLiteral("Tfrmszlx_set_add"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("收支项目："), this), 0, 0);
    Edtszxm = new QLineEdit(this);
    Edtszxm->setObjectName(QStringLiteral("Edtszxm"));
    Edtszxm->setMinimumWidth(200);
    LimitToColumn(Edtszxm, QStringLiteral("szxm"));
    grid->addWidget(Edtszxm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("收支类型："), this), 1, 0);
    Edtszlx = new QComboBox(this);
    Edtszlx->setObjectName(QStringLiteral("Edtszlx"));
    Edtszlx->addItems({KindIncome, KindExpense});
    // No kind is preselected: at index -1 currentText() is empty, so a save without a choice
    // passes an empty kind on to the core function.
    Edtszlx->setCurrentIndex(-1);
    grid->addWidget(Edtszlx, 1, 1);

    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // Buttons in a QDialog are autoDefault unless told otherwise, and Enter in a field could then
    // press one; here Enter is to move from the name to the kind to this button.
    BtnSave->setAutoDefault(false);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    EnterMovesFocus(Edtszxm, Edtszlx);
    EnterMovesFocus(Edtszlx, BtnSave);
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmszlx_set_add::FormShow()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增收支项目"));
        Edtszxm->clear();
        Edtszlx->setCurrentIndex(-1);
    } else {
        setWindowTitle(QStringLiteral("修改收支项目"));
        m_id = m_list.grid()->currentValue(QStringLiteral("id")).toLongLong();
        Edtszxm->setText(m_list.grid()->currentValue(QStringLiteral("szxm")).toString());
        // The indexes follow the order of addItems in the constructor: KindIncome gives 0, and
        // whatever else the row holds gives 1, the expense entry.
        Edtszlx->setCurrentIndex(m_list.grid()->currentValue(QStringLiteral("lx")).toString() == KindIncome ? 0 : 1);
    }
    Edtszxm->setFocus();
}

void Tfrmszlx_set_add::BtnSaveClick()
{
    const QSqlDatabase db = DM->ADOC1();
    ItemSaveResult r;
    try {
        r = m_mode == EditMode::Add ? AddIncomeItem(db, Edtszxm->text(), Edtszlx->currentText())
                                    : ModifyIncomeItem(db, m_id, Edtszxm->text(), Edtszlx->currentText());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The refusal names the field it concerns, and the focus goes there: Kind selects the combo
    // box, any other value the name.
    if (r.refusal) {
        ShowRefusal(*r.refusal);
        if (r.refusal->field == ItemField::Kind)
            Edtszlx->setFocus();
        else
            Edtszxm->setFocus();
        return;
    }
    // The id comes from the result, as m_id is filled only in modify mode and stays 0 while
    // adding.
    m_list.showSavedRow(m_mode, r.id);
    if (m_mode == EditMode::Modify) {
        Msg::information(QStringLiteral("修改成功！"), QStringLiteral("成功"));
        accept();
        return;
    }
    // Reached only after adding; a modification has returned above, as it leaves the number of
    // rows unchanged.
    m_list.refreshCountFooter();
    Msg::information(QStringLiteral("保存成功！"), QStringLiteral("成功"));
    // The dialog stays for the next item.
    Edtszxm->clear();
    Edtszlx->setCurrentIndex(-1);
    Edtszxm->setFocus();
}

} // namespace zv::reports
