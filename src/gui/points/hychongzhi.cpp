/*
 * Recharges a member's card and offers the receipt. A card arrives from the caller, the card box
 * or the picker; each lookup passes through applyLookup, which either shows the member or clears
 * the form. m_member is the state the rest depends on: the credit shown, the history and the card
 * that is charged come from it, not from the card box. Saving checks the input, asks, and hands
 * SaveRecharge the drawer and the preview as callbacks. An application-wide event filter serves
 * the form's keys while the window exists.
 */
#include "gui/points/hychongzhi.h"

#include "core/points/standards.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/logging.h"
#include "core/util/texts.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/points/hychongzhi_info.h"
#include "gui/points/standardbox.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/refusalbox.h"
#include "gui/util/report.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hychongzhi.h"

#include <QApplication>
#include <QKeyEvent>

// The printed form lives in a resource of the window library.
static void initRechargeReports()
{
    // The macro declares a function and so cannot be used inside a namespace, which is why this
    // helper stands outside. Resources in a static library may not be registered without it.
    Q_INIT_RESOURCE(recharge_reports);
}

namespace zv::points
{
namespace
{

const QString BalanceCaption = QStringLiteral("卡内余额：");
const QString CreditCaption = QStringLiteral("实际充入：");
const QString UsesLeftCaption = QStringLiteral("剩余次数：");
const QString UsesBoughtCaption = QStringLiteral("充入次数：");

} // namespace

ReportTemplate RechargeReceiptForm(const RechargeReceipt &receipt, const QString &gs_name)
{
    initRechargeReports();
    ReportTemplate form(QStringLiteral(":/reports/points/hychongzhi.html"));
    // A name such as Meoczhje_cs loses its first three characters and becomes Meo_czhje_cs. A text
    // without an object is logged and the rest of the form is still filled.
    for (const auto &[name, text] : RechargeTemplateTexts(receipt, gs_name)) {
        // The balance after the recharge is named without the underscore the
        // report layer looks for; the form carries it as Meo_czhje_cs.
        const QString object = name.startsWith(QLatin1String("Meo_")) ? name : QStringLiteral("Meo_") + name.mid(3);
        if (!form.setText(object, text))
            qCWarning(lcPoints) << "the recharge form has no object" << object;
    }
    // Read once, so that both objects carry the same time.
    const QString printed = Clock::nowText();
    form.setText(QStringLiteral("Meo_PrintTime1"), printed);
    form.setText(QStringLiteral("Meo_PrintTime2"), printed);
    return form;
}

Tfrmhychongzhi::Tfrmhychongzhi(RechargeFromMemberList origin, const QString &hykh, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhychongzhi>()), m_origin(origin), m_handedCard(hykh)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmhychongzhi"));
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    LimitToColumn(m_ui->Edtbz, QStringLiteral("bz"));
    AttachInput(m_ui->Edtczje, BoxKind::Amount);
    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhEnter(); });
    EnterToNextControl(this);
    connect(m_ui->Edtczje, &QLineEdit::textChanged, this, [this] { EdtczjeChange(); });
    connect(m_ui->Btnsearch, &QPushButton::clicked, this, [this] { BtnsearchClick(); });
    connect(m_ui->Btnclearhyxx, &QPushButton::clicked, this, [this] { BtnclearhyxxClick(); });
    connect(m_ui->Btnchongzhiinfo, &QPushButton::clicked, this, [this] { BtnchongzhiinfoClick(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    // The form sees its keys first: F1 ticks the receipt box, End opens the drawer.
    qApp->installEventFilter(this);
}

Tfrmhychongzhi::~Tfrmhychongzhi()
{
    // The filter must be gone before m_ui is destroyed, because eventFilter uses it.
    qApp->removeEventFilter(this);
}

QString Tfrmhychongzhi::shownCard() const
{
    return m_member ? m_member->member.hykh : QString();
}

void Tfrmhychongzhi::FormShow()
{
    const bool fromList = m_origin == RechargeFromMemberList::Yes;
    m_ui->Edthykh->setReadOnly(fromList);
    m_ui->Btnsearch->setEnabled(!fromList);
    const QSqlDatabase db = DM->ADOC1();
    try {
        m_ui->CheckBox1->setChecked(ReadBaseSet(db).isprintxiaopiao);
        // Shares the try block with the settings: if reading them fails, the standard box is not
        // set up either.
        AttachPointsStandardBox(m_ui->Edtczjetojf, db, NoPointsWord, m_ui->BtnSave);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // Without this right the recharge earns points by the default standard.
    m_ui->Edtczjetojf->setEnabled(OperatorRightSilent(QStringLiteral("hyyw_hychongzhi_jfedit")));

    // The handed card is loaded when the form is shown, not in the constructor. If a member is
    // already there, showing the form again does not load it a second time.
    if (!m_handedCard.isEmpty() && !m_member) {
        try {
            applyLookup(LoadRechargeMember(db, m_handedCard));
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    if (m_member)
        m_ui->Edtczje->setFocus();
    else
        m_ui->Edthykh->setFocus();
}

void Tfrmhychongzhi::showMember(const RechargeMember &rm)
{
    // Set first, because EdtczjeChange at the end takes the offer from it.
    m_member = rm;
    const members::MemberRecord &m = rm.member;
    m_ui->Edthykh->setText(m.hykh);
    m_ui->Lblhykh->setText(m.hykh);
    m_ui->Lblhyname->setText(m.hyxm);
    m_ui->Lblsex->setText(m.hyxb);
    m_ui->Lblhyklx->setText(m.hyklx);
    m_ui->Lblhykjb->setText(m.hykjb);
    m_ui->Lblhyzt->setText(m.hyzt);
    m_ui->Lblknye_cs->setText(m.knye_cs.toFixed2());
    m_ui->Lblczze->setText(m.ljczje.toFixed2());
    m_ui->Lblczcs->setText(QString::number(m.czcs));
    m_ui->Lblyhfs->setText(rm.offer.yhsm);
    m_ui->Lblyhtype->setText(QString::number(rm.offer.yhzl_type));
    m_ui->Label19->setText(rm.countPackage() ? UsesLeftCaption : BalanceCaption);
    m_ui->Label3->setText(rm.countPackage() ? UsesBoughtCaption : CreditCaption);
    // Another member may name another offer: the credit follows the member shown.
    EdtczjeChange();
}

// Relies on the lookup holding a member whenever it holds no refusal. A refusal clears the whole
// form, the typed amount included.
void Tfrmhychongzhi::applyLookup(const RechargeLookup &lookup)
{
    if (lookup.refusal) {
        ShowRefusal(*lookup.refusal);
        BtnclearhyxxClick();
        return;
    }
    showMember(*lookup.found);
    m_ui->Edtczje->setFocus();
}

void Tfrmhychongzhi::EdthykhEnter()
{
    // The card box is read-only when a member list opened the form; Enter then just moves on to
    // the amount.
    if (m_ui->Edthykh->isReadOnly()) {
        m_ui->Edtczje->setFocus();
        return;
    }
    if (m_ui->Edthykh->text().trimmed().isEmpty()) {
        // Only a card is asked for: the member shown stays.
        const RechargeLookup nothingTyped = FindRechargeMember(DM->ADOC1(), QString());
        // The search with an empty text serves only to fetch the refusal to show.
        ShowRefusal(*nothingTyped.refusal);
        m_ui->Edthykh->setFocus();
        return;
    }
    try {
        const RechargeLookup lookup = FindRechargeMember(DM->ADOC1(), m_ui->Edthykh->text());
        // An unknown card clears only a member shown; otherwise the box and
        // the amount keep what was typed, to be corrected.
        if (lookup.noSuchMember && !m_member) {
            ShowRefusal(*lookup.refusal);
            m_ui->Edthykh->setFocus();
            return;
        }
        applyLookup(lookup);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhychongzhi::BtnclearhyxxClick()
{
    // Reset before the boxes are cleared: clearing the amount runs EdtczjeChange, which would
    // otherwise work out a credit for the old member.
    m_member.reset();
    m_ui->Edthykh->clear();
    for (QLabel *l : {m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt,
                      m_ui->Lblknye_cs, m_ui->Lblczze, m_ui->Lblczcs, m_ui->Lblyhfs})
        l->clear();
    m_ui->Edtczje->clear();
    // Cleared explicitly too, since an amount that was already empty sends no change signal.
    m_ui->Edtsjcz->clear();
    m_ui->Edtbz->clear();
    m_ui->Edthykh->setFocus();
}

void Tfrmhychongzhi::EdtczjeChange()
{
    if (m_ui->Edtczje->text().trimmed().isEmpty() && !m_member) {
        m_ui->Edtsjcz->clear();
        return;
    }
    // With a member even an empty amount is passed on to the offer's calculation. Without one,
    // typing 100 shows 0, as there is no offer to apply.
    m_ui->Edtsjcz->setText(m_member ? RechargeCreditText(m_member->offer, m_ui->Edtczje->text()) : QStringLiteral("0"));
}

void Tfrmhychongzhi::BtnsearchClick()
{
    members::Tfrmjf_to_lp_hyselect picker(members::MemberPickPurpose::PickMemberForRecharge, this);
    runModal(picker);
    const QString card = picker.pickedCard();
    // No card picked: the member shown and the typed amount stay as they were.
    if (card.isEmpty())
        return;
    try {
        applyLookup(LoadRechargeMember(DM->ADOC1(), card));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhychongzhi::BtnchongzhiinfoClick()
{
    if (!m_member) {
        Msg::information(QStringLiteral("没有要查看充值记录的会员！"), texts::CaptionRemind);
        m_ui->Edthykh->setFocus();
        return;
    }
    if (!OperatorHasRight(QStringLiteral("tjcx_hyczinfo")))
        return;
    Tfrmhychongzhi_info records(RechargeHistoryOfMember::Yes, m_member->member.hykh, this);
    runModal(records);
}

void Tfrmhychongzhi::focusField(RechargeField field)
{
    switch (field) {
    case RechargeField::Card:
        m_ui->Edthykh->setFocus();
        break;
    case RechargeField::Amount:
        m_ui->Edtczje->setFocus();
        break;
    case RechargeField::Standard:
        m_ui->Edtczjetojf->setFocus();
        break;
    case RechargeField::None:
        break;
    }
}

void Tfrmhychongzhi::printForm(const RechargeReceipt &receipt, const BaseSet &settings)
{
    RechargeReceiptForm(receipt, settings.gs_name).preview(this, QStringLiteral("会员充值缴费单"));
}

// Runs in stages: focused box, whole input, question, save. Leaving at any stage keeps the
// contents, and only a saved recharge clears the form.
void Tfrmhychongzhi::BtnSaveClick()
{
    // A save that starts inside a box checks that box first, as leaving it would.
    if (m_ui->Edtczje->hasFocus() && !CheckInput(m_ui->Edtczje))
        return;
    if (m_ui->Edtczjetojf->hasFocus() && !CheckPointsStandardBox(m_ui->Edtczjetojf))
        return;

    // Without a member shown the card is empty, even if something is typed in the card box, so a
    // card that was not looked up cannot be charged.
    const RechargeInput input{shownCard(), m_ui->Edtczje->text(), m_ui->Edtczjetojf->currentText(), m_ui->Edtbz->text(),
                              m_ui->CheckBox1->isChecked()};
    if (const auto refused = CheckRechargeInput(input)) {
        ShowRefusal(*refused);
        focusField(refused->field);
        return;
    }
    // Dereferences m_member, so CheckRechargeInput must already have refused an empty card.
    if (Msg::question(RechargeQuestion(m_member->member.hyxm, input.amount.trimmed()), RechargeQuestionCaption) !=
        Msg::Button::Yes)
        return;

    RechargePrinter printer;
    printer.drawer = [] { OpenCashDrawer(); };
    printer.preview = [this](const RechargeReceipt &r, const BaseSet &s) { printForm(r, s); };
    RechargeResult result;
    try {
        // The result is filled through the reference capture. An exception passes out of the
        // lambda to the catch below.
        withBusyCursor([&] { result = SaveRecharge(DM->ADOC1(), input, share::CurrentOperator, printer); });
    } catch (const std::exception &e) {
        // Everything was rolled back: the form keeps its contents for another try.
        Msg::showException(e);
        return;
    }
    // A refusal can still come from the save itself, after the input check and the question have
    // passed.
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        focusField(result.refusal->field);
        return;
    }
    const QString card = input.hykh;
    Msg::information(RechargeSavedText(result.hyxm));
    // Sent while the member is still shown and after the message has been closed. The card is a
    // copy, so clearing the form does not affect it.
    Q_EMIT recharged(card);
    BtnclearhyxxClick();
}

bool Tfrmhychongzhi::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    // The first control of this window a key reaches is the one it was typed in.
    auto *target = qobject_cast<QWidget *>(watched);
    // The filter sees the whole application's keys. Those sent to other windows, or to the native
    // window object, which is no QWidget, pass through untouched.
    if (!target || target->window() != this)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_F1) {
        m_ui->CheckBox1->toggle();
        return true;
    }
    // Modifiers are not looked at and the key is consumed, so End and Shift+End do not move the
    // cursor in this window's text boxes.
    if (key == Qt::Key_End) {
        OpenCashDrawer(true);
        return true;
    }
    return false;
}

// Accepting and rejecting a dialog both end here, so the port is given back whichever way the form
// closes.
void Tfrmhychongzhi::done(int result)
{
    // The drawer's serial port is this program's only while a window that kicks it is open.
    com_rest();
    TForm::done(result);
}

} // namespace zv::points
