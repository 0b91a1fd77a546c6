/*
 * Collects a name and a kind, builds a list statement from them and applies it to the item list
 * the dialog was opened for. The dialog closes only after the list has taken the statement; an
 * exception is shown and leaves the dialog open with the input as it was, ready for another try.
 */
#include "gui/reports/szlx_set_search.h"

#include "core/reports/incomeexpense.h"
#include "gui/reports/szlx_set.h"
#include "gui/util/msgbox.h"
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

Tfrmszlx_set_search::Tfrmszlx_set_search(Tfrmszlx_set &list, QWidget *parent)
    : QDialog(parent ? parent : &list), m_list(list)
{
    setObjectName(QStringLiteral("Tfrmszlx_set_search"));
    setWindowTitle(QStringLiteral("查询"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("收支项目"), this), 0, 0);
    Edtszxm = new QLineEdit(this);
    Edtszxm->setObjectName(QStringLiteral("Edtszxm"));
    Edtszxm->setMinimumWidth(200);
    LimitToColumn(Edtszxm, QStringLiteral("szxm"));
    grid->addWidget(Edtszxm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("收支类型"), this), 1, 0);
    Cmblx = new QComboBox(this);
    Cmblx->setObjectName(QStringLiteral("Cmblx"));
    Cmblx->addItems({KindIncome, KindExpense});
    // The box has no entry for "either kind", so index -1 stands for it: currentText() is then
    // empty and the kind counts as not given.
    Cmblx->setCurrentIndex(-1);
    grid->addWidget(Cmblx, 1, 1);

    SearchBtn = new QPushButton(QStringLiteral("查询(&S)"), this);
    SearchBtn->setObjectName(QStringLiteral("SearchBtn"));
    // As the default button it is pressed by Enter in the name field, so a search needs no mouse.
    SearchBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SearchBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmszlx_set_search::SearchBtnClick()
{
    try {
        // Both texts go in as entered, without trimming here. Building the statement and applying
        // it share the try, so a failure in either skips accept().
        m_list.applyList(IncomeItemSearch(Edtszxm->text(), Cmblx->currentText()));
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::reports
