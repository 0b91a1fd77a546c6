/*
 * Books uses of a count card at the counter. RunCountCardForm loads the member, runs the dialog
 * modally and hands back the bill, or nothing when no use was booked. The constructor lays out the
 * member's figures and the input boxes, then fills the bill number, the receipt tick and the
 * points standards from the database. BtnokClick gathers the boxes into one CountCardUse and takes
 * it through check, confirmation, save, optional preview and accept. m_saved is set once the save
 * has returned, so it is what tells a caller whether a use was booked.
 */
#include "gui/counter/hyxf_jck.h"

#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "gui/counter/billform.h"
#include "gui/counter/billprint.h"
#include "gui/counter/formkeys.h"
#include "gui/counter/rechargeopener.h"
#include "gui/util/busycursor.h"
#include "gui/util/commandregistry.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

// Joins the HTML template from the resources with the texts of the receipt and returns the result
// without showing it; BtnokClick calls preview on it.
ReportTemplate CountCardReceiptForm(const CountCardReceipt &receipt, const QString &gs_name)
{
    return CounterForm(QStringLiteral(":/reports/counter/hyxf_jck.html"), CountCardTemplateTexts(receipt, gs_name));
}

Tfrmhyxf_jck::Tfrmhyxf_jck(const members::MemberRecord &member, QWidget *parent) : TForm(parent), m_member(member)
{
    setObjectName(QStringLiteral("frmhyxf_jck"));
    setWindowTitle(QStringLiteral("计次卡消费"));
    auto *layout = new QVBoxLayout(this);

    using namespace figurestyle;
    constexpr int FigureWidth = 90;
    QGroupBox *info = NewMemberPanel(this, QStringLiteral("会员卡信息"),
                                     {
                                         {0, 0, QStringLiteral("会员卡号："), "Lblhykh", member.hykh, Plain},
                                         {0, 1, QStringLiteral("会员姓名："), "Lblhyname", member.hyxm, Red},
                                         {1, 0, QStringLiteral("性　　别："), "Lblsex", member.hyxb, Plain},
                                         {1, 1, QStringLiteral("卡的类型："), "Lblhyklx", member.hyklx, Plain},
                                         {2, 0, QStringLiteral("卡的级别："), "Lblhykjb", member.hykjb, Plain},
                                         {2, 1, QStringLiteral("会员状态："), "Lblhyzt", member.hyzt, Red},
                                         {3, 0, QStringLiteral("剩余次数："), "Lblknye", member.knye_cs.toShortest()},
                                         {3, 1, QStringLiteral("消费次数："), "Lblxfcs", QString::number(member.xfcs)},
                                     },
                                     FigureWidth);
    // The panel's labels are found again by object name, so the string here must match the one in
    // the row table above. BtnokClick writes a changed card level through this pointer.
    Lblhykjb = info->findChild<QLabel *>(QStringLiteral("Lblhykjb"));
    // The cast is unchecked: it relies on NewMemberPanel giving the group a grid layout. Column 4
    // lies to the right of the two caption and figure pairs and takes the spare width.
    static_cast<QGridLayout *>(info->layout())->setColumnStretch(4, 1);
    layout->addWidget(info);

    auto *use = new QGroupBox(QStringLiteral("会员消费"), this);
    use->setObjectName(QStringLiteral("GroupBox2"));
    auto *ug = new QGridLayout(use);
    ug->addWidget(new QLabel(QStringLiteral("消费单号："), use), 0, 0, Qt::AlignRight);
    // Starts empty; the number arrives in the database block at the end of the constructor.
    Lblxfdh = NewFigureLabel(use, "Lblxfdh", QString(), Red, FigureWidth);
    ug->addWidget(Lblxfdh, 0, 1, 1, 2);
    ug->addWidget(new QLabel(QStringLiteral("消费次数："), use), 1, 0, Qt::AlignRight);
    Edtxfcs = new QLineEdit(QStringLiteral("1"), use);
    Edtxfcs->setObjectName(QStringLiteral("Edtxfcs"));
    Edtxfcs->setMaximumWidth(120);
    ug->addWidget(Edtxfcs, 1, 1);
    ug->addWidget(new QLabel(QStringLiteral("次"), use), 1, 2);
    ug->addWidget(new QLabel(QStringLiteral("每消费1次，积"), use), 2, 0, Qt::AlignRight);
    Edtjfcs = new QComboBox(use);
    Edtjfcs->setObjectName(QStringLiteral("Edtjfcs"));
    // Must come before lineEdit() is used below, because a combo box that is not editable has no
    // line edit and returns null.
    Edtjfcs->setEditable(true);
    Edtjfcs->setMaximumWidth(120);
    Edtjfcs->setMinimumWidth(120);
    ug->addWidget(Edtjfcs, 2, 1);
    ug->addWidget(new QLabel(QStringLiteral("分"), use), 2, 2);
    ug->addWidget(new QLabel(QStringLiteral("备    注："), use), 3, 0, Qt::AlignRight);
    Edtmemo = new QLineEdit(use);
    Edtmemo->setObjectName(QStringLiteral("Edtmemo"));
    LimitToColumn(Edtmemo, QStringLiteral("bz"));
    ug->addWidget(Edtmemo, 3, 1, 1, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("F1：是否打印小票"), use);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ug->addWidget(CheckBox1, 4, 1, 1, 3);
    ug->setColumnStretch(3, 1);
    layout->addWidget(use);

    auto *buttons = new QHBoxLayout;
    QPushButton *Btnchongzhi = NewFormButton(this, "Btnchongzhi", QStringLiteral("会员充值(F8)"));
    QPushButton *Btnok = NewFormButton(this, "Btnok", QStringLiteral("确定(&O)"));
    QPushButton *Btnexit = NewFormButton(this, "Btnexit", QStringLiteral("退出(&X)"));
    buttons->addWidget(Btnchongzhi);
    buttons->addStretch(1);
    buttons->addWidget(Btnok);
    buttons->addWidget(Btnexit);
    layout->addLayout(buttons);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Whole numbers only; leaving a box empty (or the uses at 0) keeps the focus there.
    const BoxRule digits{KeyFilter::Integer, QString(), ZeroRule::Keep, QString()};
    // Turns an optional refusal into a yes or no for the input check: true when there is none,
    // otherwise it shows the refusal and returns false. The handlers below capture it by value,
    // since this local is gone when the constructor returns.
    const auto refuse = [](const std::optional<Refusal<>> &r) {
        if (r)
            ShowRefusal(*r);
        return !r.has_value();
    };
    AttachCheckedInput(Edtxfcs, digits, [this, refuse] { return refuse(LeaveUsesBox(Edtxfcs->text())); });
    AttachCheckedInput(Edtjfcs->lineEdit(), digits,
                       [this, refuse] { return refuse(LeavePointsPerUseBox(Edtjfcs->currentText())); });
    SwallowPressAfterRefusal(Edtxfcs);
    SwallowPressAfterRefusal(Edtjfcs->lineEdit());
    EnterToNextControl(this);
    connect(Btnok, &QPushButton::clicked, this, &Tfrmhyxf_jck::BtnokClick);
    connect(Btnexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btnchongzhi, &QPushButton::clicked, this, &Tfrmhyxf_jck::BtnchongzhiClick);
    InstallFormKeys(this, {{Qt::Key_F1, [this] { CheckBox1Toggle(); }}, {Qt::Key_F8, [this] { BtnchongzhiClick(); }}});

    // A database error is shown and the form still opens with whatever was filled in before it. If
    // the very first call fails, the bill number stays empty.
    try {
        // This number is provisional. BtnokClick replaces it with the one the save returns, which
        // is the number that counts.
        Lblxfdh->setText(NextDocumentNumber(DM->ADOC1(), series::Bill, Clock::today()));
        CheckBox1->setChecked(ReadBaseSet(DM->ADOC1()).isprintxiaopiao);
        const PointsPerUseBox standards = LoadPointsPerUseBox(DM->ADOC1(), share::CurrentOperator);
        Edtjfcs->addItems(standards.items);
        // Comes after addItems, which makes the first entry current when the box was empty. In an
        // editable box the text need not be one of the items.
        Edtjfcs->setCurrentText(standards.preselected);
        // Without the right the default standard stands.
        Edtjfcs->setEnabled(standards.editable);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // Outside the try, so the focus is set after a failed load too. Selecting the preset 1 lets
    // the first typed digit replace it.
    Edtxfcs->setFocus();
    Edtxfcs->selectAll();
}

// Reads the label, so it gives the provisional number before a save and the booked one afterwards.
QString Tfrmhyxf_jck::number() const
{
    return Lblxfdh->text();
}

void Tfrmhyxf_jck::CheckBox1Toggle()
{
    CheckBox1->setChecked(!CheckBox1->isChecked());
}

// Ends in one of three ways: a refusal, a declined question or a failed save leaves the form open,
// while a booked use closes it with accept.
void Tfrmhyxf_jck::BtnokClick()
{
    CountCardUse use;
    use.xfid = number();
    use.hykh = m_member.hykh;
    use.hyxm = m_member.hyxm;
    use.uses = Edtxfcs->text().trimmed();
    use.pointsPerUse = Edtjfcs->currentText().trimmed();
    use.remark = Edtmemo->text().trimmed();
    use.printReceipt = CheckBox1->isChecked();
    use.usesLeft = m_member.knye_cs;
    const CountCardCheck check = CheckCountCardUse(use);
    if (check.refusal) {
        ShowRefusal(*check.refusal);
        // The focus is worked out from the fields, not from the refusal. With the points empty and
        // the box enabled, the points box gets it; with the points empty but the box disabled, the
        // uses box does, since a disabled widget cannot take the focus.
        if (use.pointsPerUse.isEmpty() && Edtjfcs->isEnabled())
            Edtjfcs->setFocus();
        else
            Edtxfcs->setFocus();
        return;
    }
    if (Msg::question(check.confirmation) != Msg::Button::Yes)
        return;
    try {
        const CountCardBill bill =
            withBusyCursor([&] { return SaveCountCardUse(DM->ADOC1(), use, share::CurrentOperator, Clock::now()); });
        // Reached when the save did not throw. Setting it earlier would make RunCountCardForm
        // report a bill that does not exist.
        m_saved = bill;
        Lblxfdh->setText(bill.xfid);
        if (bill.member.levelChanged)
            Lblhykjb->setText(bill.member.hykjb);
    } catch (const std::exception &e) {
        // Nothing was booked: the form stays open for another try.
        Msg::showException(e);
        return;
    }
    // The use is booked; the preview comes after, so a cashier looking at it holds nothing up.
    if (m_saved->showPreview) {
        // Has its own try because the use is already booked: a failed preview is shown and the
        // form still closes, instead of staying open and inviting a second booking.
        try {
            CountCardReceiptForm(m_saved->receipt, ReadBaseSet(DM->ADOC1()).gs_name)
                .preview(this, QStringLiteral("计次卡会员消费单"));
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    accept();
}

void Tfrmhyxf_jck::BtnchongzhiClick()
{
    OpenRechargeFromCounterForm(m_member);
}

// The result is empty in three cases: the load failed and its error was shown, there is no such
// member, or the form was closed without a booked use.
std::optional<CountCardBill> RunCountCardForm(const QString &hykh)
{
    std::optional<members::MemberRecord> member;
    try {
        member = members::LoadMember(DM->ADOC1(), hykh);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return std::nullopt;
    }
    if (!member)
        return std::nullopt;
    // The form lives on the stack. saved() gives a reference into it, which is copied into the
    // return value before the form is destroyed.
    Tfrmhyxf_jck form(*member);
    runModal(form);
    return form.saved();
}

} // namespace zv::counter
