/*
 * Books other income and expenses, one entry after another. Choosing an item looks up its kind and
 * fills the read-only type box. The OK button then takes the input through a check, a confirmation
 * question and the booking, and resets the window for the next entry. The check and the booking
 * can both refuse, and both refusals take the same route: a message, then the focus on the box
 * concerned.
 */
#include "gui/reports/shouru_zhichu.h"

#include "core/reports/incomeexpense.h"
#include "core/util/sql.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zv::reports
{

Tfrmshouru_zhichu::Tfrmshouru_zhichu(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("Tfrmshouru_zhichu"));
    setWindowTitle(QStringLiteral("其它收入/支出"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    GroupBox1 = new QGroupBox(QStringLiteral("收入/支出信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(new QLabel(QStringLiteral("收支项目："), GroupBox1), 0, 0);
    Cmbszxm = new QComboBox(GroupBox1);
    Cmbszxm->setObjectName(QStringLiteral("Cmbszxm"));
    Cmbszxm->setMinimumWidth(260);
    grid->addWidget(Cmbszxm, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("收支类型："), GroupBox1), 1, 0);
    Edtszlx = new QLineEdit(GroupBox1);
    Edtszlx->setObjectName(QStringLiteral("Edtszlx"));
    Edtszlx->setReadOnly(true);
    grid->addWidget(Edtszlx, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("金    额："), GroupBox1), 2, 0);
    Edtje = new QLineEdit(GroupBox1);
    Edtje->setObjectName(QStringLiteral("Edtje"));
    grid->addWidget(Edtje, 2, 1);
    auto *remark = new QLabel(QStringLiteral("备    注："), GroupBox1);
    remark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(remark, 3, 0);
    Edtbz = new QPlainTextEdit(GroupBox1);
    Edtbz->setObjectName(QStringLiteral("Edtbz"));
    Edtbz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Edtbz->setFixedHeight(90);
    grid->addWidget(Edtbz, 3, 1);

    Btnok = new QPushButton(QStringLiteral("确定(&O)"), this);
    Btnok->setObjectName(QStringLiteral("Btnok"));
    // Enter moves from item to amount to remark, so neither button may act as the dialog's
    // automatic default.
    Btnok->setAutoDefault(false);
    Btnclose = new QPushButton(QStringLiteral("退出(&X)"), this);
    Btnclose->setObjectName(QStringLiteral("Btnclose"));
    Btnclose->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btnok);
    buttons->addWidget(Btnclose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    // Ties the dialog to the layout's size hint, so it cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    AttachInput(Edtje, BoxKind::Amount);
    EnterMovesFocus(Cmbszxm, Edtje);
    EnterMovesFocus(Edtje, Edtbz);
    // The activated signal comes only from a choice by the user. With currentIndexChanged, the
    // clearing and refilling in reset would run the lookup too.
    connect(Cmbszxm, &QComboBox::activated, this, [this] { CmbszxmChange(); });
    connect(Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmshouru_zhichu::FormShow()
{
    reset();
}

void Tfrmshouru_zhichu::reset()
{
    Cmbszxm->clear();
    // A read error is shown and the reset goes on, leaving the item list empty or partly filled
    // but the other boxes cleared.
    try {
        QSqlQuery q = runQuery(DM->ADOC1(), QStringLiteral("select szxm from szlx order by id"));
        while (q.next())
            Cmbszxm->addItem(q.value(0).toString());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // The first item added to the empty box became current; removing the selection makes the user
    // pick an item for each entry.
    Cmbszxm->setCurrentIndex(-1);
    Edtszlx->clear();
    Edtje->clear();
    Edtbz->clear();
    Cmbszxm->setFocus();
}

// The type box is read-only and gets its text only here, and BtnokClick passes that text on as
// part of the entry.
void Tfrmshouru_zhichu::CmbszxmChange()
{
    try {
        const QString kind = IncomeItemKind(DM->ADOC1(), Cmbszxm->currentText());
        if (!kind.isEmpty())
            Edtszlx->setText(kind);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmshouru_zhichu::BtnokClick()
{
    // The button's keyboard shortcut clicks it without taking the focus from the amount box, so
    // that box has not been left and its check is made here.
    if (Edtje->hasFocus() && !CheckInput(Edtje))
        return;
    // Taken once, so the check, the question and the booking see the same values. No selection is
    // passed on as an empty item.
    const EntryInput input{Cmbszxm->currentIndex() < 0 ? QString() : Cmbszxm->currentText(), Edtszlx->text(),
                           Edtje->text(), Edtbz->toPlainText()};
    const auto refuse = [this](const EntryRefusal &refused) {
        ShowRefusal(refused);
        if (refused.field == EntryField::Item)
            Cmbszxm->setFocus();
        else
            Edtje->setFocus();
    };
    if (const std::optional<EntryRefusal> refused = CheckIncomeExpense(input)) {
        refuse(*refused);
        return;
    }
    if (Msg::question(IncomeExpenseQuestion(input)) != Msg::Button::Yes)
        return;
    // Declared outside the try, so that a refusal is shown after the busy cursor has ended.
    EntryResult booked;
    try {
        withBusyCursor([&] { booked = BookIncomeExpense(DM->ADOC1(), input, share::CurrentOperator); });
    } catch (const std::exception &e) {
        // Nothing was booked; what was typed stays for another try.
        Msg::showException(e);
        return;
    }
    // The booking has a refusal of its own, which may come even though the check before the
    // question let the input through. The typed text stays in the boxes.
    if (booked.refusal) {
        refuse(*booked.refusal);
        return;
    }
    Msg::information(QStringLiteral("操作成功！"));
    reset();
}

} // namespace zv::reports
