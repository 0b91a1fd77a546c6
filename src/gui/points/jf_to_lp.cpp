/*
 * Runs the window in which a member's points are exchanged for gifts. A batch mark, new at each
 * showing and after each saved redemption, ties the pending lines in the database to this window.
 * The picker and the line editor write under that mark, and the grid, the voucher, the totals and
 * the save read by it. The member shown is a copy in m_member, independent of the lines until
 * saving joins the two. Completing and closing share the member checks and confirmAndSave, so both
 * ways out ask and save alike.
 */
#include "gui/points/jf_to_lp.h"

#include "core/util/clock.h"
#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "core/util/settings.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/points/jf_to_lp_search.h"
#include "gui/points/jf_to_lp_select.h"
#include "gui/points/jf_to_lp_select_edit.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/report.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"
#include "gui/util/textlimit.h"

#include "ui_jf_to_lp.h"

#include <QMenu>

// The printed voucher lives in a resource of the window library.
static void initRedemptionReports()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at global scope. In a
    // statically linked library the resource may stay unregistered without the call, and the
    // template path would then not be found.
    Q_INIT_RESOURCE(redemption_reports);
}

namespace zv::points
{
namespace
{

namespace rt = redemptiontexts;

const QString AskForMember = QStringLiteral("请输入要兑换商品的会员资料！");

} // namespace

// Texts are matched to the template's objects by name. A name the template lacks is logged and
// skipped, so the rest of the voucher is still filled.
ReportTemplate RedemptionVoucherForm(const RedemptionVoucher &voucher)
{
    initRedemptionReports();
    ReportTemplate form(QStringLiteral(":/reports/points/jf_to_lp.html"));
    for (const auto &[name, text] : voucher.texts)
        if (!form.setText(name, text))
            qCWarning(lcPoints) << "the redemption voucher has no object" << name;
    // The print time is taken while the form is filled and is not part of the voucher's content,
    // so a second preview carries a later time.
    form.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    QList<QMap<QString, QString>> lines;
    for (const RedemptionLine &l : voucher.lines)
        lines.append({{QStringLiteral("spid"), l.spid},
                      {QStringLiteral("spmc"), l.spmc},
                      {QStringLiteral("sptm"), l.sptm},
                      {QStringLiteral("jf"), l.jf.toShortest()},
                      {QStringLiteral("sl"), QString::number(l.sl)},
                      {QStringLiteral("zjf"), l.zjf.toShortest()}});
    // The keys of the maps above must match the field names inside this band of the template.
    form.setLines(QStringLiteral("Band_lines"), lines);
    return form;
}

// The card handed over is only stored here; FormShow loads its member once the window has a batch.
Tfrmjf_to_lp::Tfrmjf_to_lp(RedemptionFromMainPanel origin, const QString &hykh, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmjf_to_lp>()), m_origin(origin), m_handedCard(hykh)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmjf_to_lp"));
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    m_ui->DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 180},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 130},
        {QStringLiteral("jf"), QStringLiteral("单个积分"), 80, ColumnKind::Points},
        {QStringLiteral("sl"), QStringLiteral("数量"), 70, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zjf"), QStringLiteral("总积分"), 100, ColumnKind::Points, FooterKind::Sum},
    });
    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhEnter(); });
    EnterToNextControl(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu runs the same handlers as the buttons, so both go through the same checks. Deleting
    // all lines is wired to the menu alone.
    const auto action = [this](const char *name, const QString &text, void (Tfrmjf_to_lp::*handler)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    action("N1", QStringLiteral("添加明细(&A)"), &Tfrmjf_to_lp::BtnAddSPClick);
    action("N2", QStringLiteral("修改明细(&E)"), &Tfrmjf_to_lp::BtnEdtSPClick);
    action("N3", QStringLiteral("删除单个明细(&D)"), &Tfrmjf_to_lp::BtnDeleteSPClick);
    action("N4", QStringLiteral("删除所有明细"), &Tfrmjf_to_lp::DeleteAllClick);
    PopupMenu1->addSeparator();
    action("N6", QStringLiteral("打印单据(&P)"), &Tfrmjf_to_lp::BtnPrintSPClick);
    m_ui->DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid itself would shift the menu by the frame and title row.
    connect(m_ui->DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(m_ui->DBGridEh1->viewport()->mapToGlobal(at)); });
    // Only a data row opens the line editor; the title row sorts.
    connect(m_ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtnEdtSPClick();
    });

    connect(m_ui->Btnsearch, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnsearchClick);
    connect(m_ui->Btnjifenhistory, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnjifenhistoryClick);
    connect(m_ui->Btnclearhyxx, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnclearhyxxClick);
    connect(m_ui->BtnAddSP, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnAddSPClick);
    connect(m_ui->BtnEdtSP, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnEdtSPClick);
    connect(m_ui->BtnDeleteSP, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnDeleteSPClick);
    connect(m_ui->BtnPrintSP, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnPrintSPClick);
    connect(m_ui->BtnSure, &QPushButton::clicked, this, &Tfrmjf_to_lp::BtnSureClick);
    // Closing goes through reject and therefore through FormCloseQuery, so pending lines are asked
    // about first.
    connect(m_ui->BtnClose, &QPushButton::clicked, this, &Tfrmjf_to_lp::reject);
}

Tfrmjf_to_lp::~Tfrmjf_to_lp() = default;

DBGridEh *Tfrmjf_to_lp::grid() const
{
    return m_ui->DBGridEh1;
}

// The batch comes first because the lines are listed and added under its mark. Focus then depends
// on the outcome: the add button when a member is shown, otherwise the card box.
void Tfrmjf_to_lp::FormShow()
{
    shown([this] { withBusyCursor([this] { startBatch(); }); });
    // The handed card is loaded only while no member is shown, so showing the window again does
    // not replace a member found meanwhile. If the card matches nobody, the window stays without a
    // member.
    if (!m_handedCard.isEmpty() && !m_member) {
        shown([this] {
            if (const auto m = members::LoadMember(DM->ADOC1(), m_handedCard))
                showMember(*m);
        });
    }
    if (m_member)
        m_ui->BtnAddSP->setFocus();
    else
        m_ui->Edthykh->setFocus();
}

void Tfrmjf_to_lp::startBatch()
{
    // A fresh mark, never one that lines already carry.
    m_batch = NewRedemptionBatch(DM->ADOC1(), Clock::now(), LoadComputerName());
    // The label and the grid follow the new mark at once; lines of the previous batch no longer
    // appear after the reload.
    m_ui->Lbllpdhid->setText(m_batch);
    reloadLines();
}

// Re-reads the batch and restores the current row. A nonzero currentId selects the line with that
// ID wherever it now stands; zero, or an ID no longer listed, falls back to the former row number.
// With the last of five rows (row 4) deleted, four remain and qBound(0, 4, 3) selects row 3. A
// former row of -1 becomes 0.
void Tfrmjf_to_lp::reloadLines(qint64 currentId)
{
    DBGridEh *g = m_ui->DBGridEh1;
    // Read before the grid is opened again, since opening may move the current row.
    const int row = g->currentRow();
    const criteria::SqlText s = PendingLinesStatement(m_batch);
    g->open(DM->ADOC1(), s.sql, s.binds);
    // With no rows the upper bound below would be -1, under the lower bound 0, which qBound does
    // not allow.
    const int rows = g->rowCount();
    if (rows == 0)
        return;
    int target = qBound(0, row, rows - 1);
    if (currentId != 0)
        for (int r = 0; r < rows; ++r)
            if (g->value(r, QStringLiteral("ID")).toLongLong() == currentId)
                target = r;
    g->setCurrentRow(target);
}

// Counts in the database rather than in the grid, so the decisions built on it do not depend on
// when the grid was last loaded.
qint64 Tfrmjf_to_lp::lineCount() const
{
    return PendingLineCount(DM->ADOC1(), m_batch);
}

// Gives a default amount when no member is shown. The line editor relies on this, as it can be
// opened after the member has been cleared.
Currency Tfrmjf_to_lp::shownPoints() const
{
    return m_member ? m_member->hyjf : Currency();
}

// Keeps a full copy of the record. Later expiry, status and points checks use this copy, not a new
// read, so they judge the member as loaded.
void Tfrmjf_to_lp::showMember(const members::MemberRecord &m)
{
    m_member = m;
    m_ui->Lblhykh->setText(m.hykh);
    m_ui->Lblxm->setText(m.hyxm);
    m_ui->Lblxb->setText(m.hyxb);
    m_ui->Lblhyzt->setText(m.hyzt);
    m_ui->Lblhyklx->setText(m.hyklx);
    m_ui->Lblhykjb->setText(m.hykjb);
    m_ui->Lblhyjf->setText(m.hyjf.toShortest());
    m_ui->Lblljxf->setText(m.ljxf.toFixed2());
    m_ui->Lblxfcs->setText(QString::number(m.xfcs));
    m_ui->Lbldqrq->setText(m.dqrq);
    m_ui->Lblhyfz->setText(m.hyfz);
}

// Empties the record, the card box and the labels together, so no label outlives the member it
// describes. The batch and its lines are not touched.
void Tfrmjf_to_lp::clearMember()
{
    m_member.reset();
    m_ui->Edthykh->clear();
    for (QLabel *l : {m_ui->Lblhykh, m_ui->Lblxm, m_ui->Lblxb, m_ui->Lblhyzt, m_ui->Lblhyklx, m_ui->Lblhykjb,
                      m_ui->Lblhyjf, m_ui->Lblljxf, m_ui->Lblxfcs, m_ui->Lbldqrq, m_ui->Lblhyfz})
        l->clear();
}

// The member shown changes only when the lookup finds one; empty input, an error or no match
// leaves the former member in place.
void Tfrmjf_to_lp::EdthykhEnter()
{
    const QString text = m_ui->Edthykh->text().trimmed();
    if (text.isEmpty()) {
        Msg::information(QStringLiteral("请输入会员卡号或拼音简码！"));
        m_ui->Edthykh->setFocus();
        return;
    }
    std::optional<members::MemberRecord> found;
    try {
        found = FindRedemptionMember(DM->ADOC1(), text);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!found) {
        Msg::information(rt::NoMember);
        m_ui->Edthykh->setFocus();
        return;
    }
    showMember(*found);
    // Only warnings here: adding lines, the voucher and completing refuse such a member.
    if (RedemptionMemberExpired(*found, Clock::now()))
        Msg::warning(rt::Expired);
    if (!RedemptionMemberUsable(*found))
        Msg::warning(rt::Unusable);
    m_ui->BtnAddSP->setFocus();
}

// Cancelling the picker keeps the member already shown. Expiry and status are not tested here; the
// handlers that add, print and complete do that.
void Tfrmjf_to_lp::BtnsearchClick()
{
    members::Tfrmjf_to_lp_hyselect picker(members::MemberPickPurpose::PickMemberForRedemption, this);
    runModal(picker);
    if (!picker.pickedMember())
        return;
    showMember(*picker.pickedMember());
    // The card box takes the picked member's card so that it agrees with the labels.
    m_ui->Edthykh->setText(m_member->hykh);
    m_ui->BtnAddSP->setFocus();
}

void Tfrmjf_to_lp::BtnjifenhistoryClick()
{
    if (!m_member) {
        Msg::information(QStringLiteral("没有会员资料，无法查询！"));
        m_ui->Edthykh->setFocus();
        return;
    }
    shown([this] {
        // Counting first lets a message take the place of an empty records window.
        if (SavedRedemptionCount(DM->ADOC1(), m_member->hykh) == 0) {
            Msg::information(QStringLiteral("没有该会员的积分兑换记录！"));
            return;
        }
        Tfrmjf_to_lp_search records(RedemptionHistoryOfMember::Yes, m_member->hykh, this);
        runModal(records);
    });
}

void Tfrmjf_to_lp::BtnclearhyxxClick()
{
    // The pending lines stay; the member shown at saving takes them.
    clearMember();
    m_ui->Edthykh->setFocus();
}

// A member is needed before lines are added, because the picker is given the card and the points
// available. Expiry is tested before status, so a member failing both sees the expiry message.
void Tfrmjf_to_lp::BtnAddSPClick()
{
    if (!m_member) {
        Msg::information(AskForMember);
        m_ui->Edthykh->setFocus();
        return;
    }
    if (RedemptionMemberExpired(*m_member, Clock::now())) {
        Msg::warning(rt::Expired);
        return;
    }
    if (!RedemptionMemberUsable(*m_member)) {
        Msg::warning(rt::Unusable);
        return;
    }
    Tfrmjf_to_lp_select picker(m_batch, m_member->hykh, m_member->hyjf, this);
    runModal(picker);
    // The picker works under the same mark, so the list is read again however the picker was
    // closed.
    shown([this] { reloadLines(); });
}

void Tfrmjf_to_lp::BtnEdtSPClick()
{
    shown([this] {
        // Both tests are needed: the count asks the database, while the row test covers a grid in
        // which no line is current.
        if (lineCount() == 0 || m_ui->DBGridEh1->currentRow() < 0) {
            Msg::information(QStringLiteral("表格内没有要修改的商品明细信息！"));
            return;
        }
        // The ID is not among the grid's columns but is still read by name from the current row.
        const qint64 id = m_ui->DBGridEh1->currentValue(QStringLiteral("ID")).toLongLong();
        const GiftLineDraft draft = EditPendingLineDraft(DM->ADOC1(), id, m_batch, shownPoints());
        Tfrmjf_to_lp_select_edit dialog(EditPendingGiftLine::Yes, draft, m_batch, shownPoints(), this);
        runModal(dialog);
        // Passing the ID brings the current row back to the edited line even if the reload lists
        // it at another position.
        reloadLines(id);
    });
}

void Tfrmjf_to_lp::BtnDeleteSPClick()
{
    shown([this] {
        if (lineCount() == 0 || m_ui->DBGridEh1->currentRow() < 0) {
            Msg::information(QStringLiteral("表格内没有要删除的明细商品！"));
            return;
        }
        if (Msg::question(QStringLiteral("确实要删除当前明细商品？")) != Msg::Button::Yes)
            return;
        // The batch mark goes along with the ID, tying the deletion to this window's lines.
        DeletePendingLine(DM->ADOC1(), m_ui->DBGridEh1->currentValue(QStringLiteral("ID")).toLongLong(), m_batch);
        // Without an ID the row number is kept, so the line after the deleted one becomes current,
        // or the new last line if the last was deleted.
        reloadLines();
    });
}

void Tfrmjf_to_lp::DeleteAllClick()
{
    shown([this] {
        if (lineCount() == 0) {
            Msg::information(QStringLiteral("表格内没有要删除的明细商品！"));
            return;
        }
        if (Msg::question(QStringLiteral("确实要删除所有明细商品？")) != Msg::Button::Yes)
            return;
        // The mark itself stays in use; lines added afterwards join the same batch.
        DeletePendingBatch(DM->ADOC1(), m_batch);
        reloadLines();
    });
}

// Prints the pending batch without saving it, so the lines can still be changed or completed
// afterwards. Status is tested before expiry here, the reverse of adding lines.
void Tfrmjf_to_lp::BtnPrintSPClick()
{
    if (!m_member) {
        Msg::information(AskForMember);
        m_ui->Edthykh->setFocus();
        return;
    }
    if (!RedemptionMemberUsable(*m_member)) {
        Msg::warning(rt::Unusable);
        return;
    }
    if (RedemptionMemberExpired(*m_member, Clock::now())) {
        Msg::warning(rt::ExpiredAgain);
        return;
    }
    shown([this] {
        const QSqlDatabase db = DM->ADOC1();
        // The voucher takes its lines from the database, not from the grid, whose order the user
        // may have changed by sorting.
        const QList<RedemptionLine> lines = PendingLines(db, m_batch);
        if (lines.isEmpty()) {
            Msg::information(QStringLiteral("表格内没有要打印的兑换商品！"));
            m_ui->BtnAddSP->setFocus();
            return;
        }
        // Spending exactly what the member has is allowed: with 500 points a batch of 500 prints
        // and one of 501 is refused.
        if (BatchPoints(db, m_batch) > m_member->hyjf) {
            Msg::warning(rt::NotEnoughPoints);
            return;
        }
        const RedemptionVoucher voucher =
            RedemptionVoucherContent(*m_member, lines, ReadBaseSet(db).gs_name, share::CurrentOperator);
        RedemptionVoucherForm(voucher).preview(this, QStringLiteral("会员积分兑换"));
    });
}

// The order decides the message, not the outcome. A member both expired and unusable is refused
// either way: with closing true the status is reported, with closing false the expiry.
bool Tfrmjf_to_lp::memberMayComplete(bool closing)
{
    if (!m_member) {
        Msg::information(rt::NoMemberToSave);
        m_ui->Edthykh->setFocus();
        return false;
    }
    const bool expired = RedemptionMemberExpired(*m_member, Clock::now());
    const bool usable = RedemptionMemberUsable(*m_member);
    // Completing tests the expiry first, closing the status.
    if (closing && !usable) {
        Msg::warning(rt::Unusable);
        return false;
    }
    if (expired) {
        Msg::warning(rt::ExpiredAgain);
        return false;
    }
    if (!usable) {
        Msg::warning(rt::Unusable);
        return false;
    }
    return true;
}

// The checks run from the member to the lines to the points, and the question comes last, so the
// cashier is not asked to confirm something already known to be refused.
void Tfrmjf_to_lp::BtnSureClick()
{
    if (!memberMayComplete(false))
        return;
    shown([this] {
        if (lineCount() == 0) {
            Msg::information(rt::NoLinesToSave);
            m_ui->BtnAddSP->setFocus();
            return;
        }
        if (BatchPoints(DM->ADOC1(), m_batch) > shownPoints()) {
            Msg::warning(rt::NotEnoughPoints);
            return;
        }
        confirmAndSave();
    });
}

// Needs a member, which both callers have checked through memberMayComplete. Returns true only
// after a save; a declined question, an exception or a refusal returns false and leaves the member
// and the batch mark as they were.
bool Tfrmjf_to_lp::confirmAndSave()
{
    if (Msg::question(RedemptionQuestion(m_member->hyxm)) != Msg::Button::Yes)
        return false;
    RedemptionResult result;
    try {
        withBusyCursor([&] { result = SaveRedemption(DM->ADOC1(), m_batch, m_member->hykh, share::CurrentOperator); });
    } catch (const std::exception &e) {
        // Rolled back: the lines are still pending under the same mark.
        Msg::showException(e);
        shown([this] { reloadLines(); });
        return false;
    }
    // A refusal is an answer of the save itself, separate from an exception. Focus goes to the
    // input it concerns, and the lines are read again to show their present state.
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        if (result.refusal->field == RedemptionField::Card)
            m_ui->Edthykh->setFocus();
        else if (result.refusal->field == RedemptionField::Lines)
            m_ui->BtnAddSP->setFocus();
        shown([this] { reloadLines(); });
        return false;
    }
    // Saved: a new batch for the next member, only now that the lines are committed.
    clearMember();
    shown([this] { startBatch(); });
    Msg::information(rt::Saved);
    // The card and total come from the result, because m_member has already been cleared.
    Q_EMIT redeemed(result.hykh, result.total);
    // Counts only redemptions of the card the counter handed over, ignoring letter case, so "a100"
    // matches "A100". The sum grows over the window's life: redemptions of 30 and 20 points leave
    // 50 in m_panelSpent, while the signal carries each amount singly.
    if (m_origin == RedemptionFromMainPanel::Yes && result.hykh.compare(m_handedCard, Qt::CaseInsensitive) == 0) {
        m_panelSpent += result.total;
        Q_EMIT panelPointsLowered(result.total);
    }
    m_ui->Edthykh->setFocus();
    return true;
}

// Decides in three ways when lines are pending: No deletes them and closes, Yes closes only after
// a completed save, and Cancel keeps the window open. Without pending lines there is no question.
bool Tfrmjf_to_lp::FormCloseQuery()
{
    qint64 pending = 0;
    try {
        pending = lineCount();
    } catch (const std::exception &e) {
        Msg::showException(e);
        // When the lines cannot even be counted, the window may close after the message; errors in
        // the later steps keep it open.
        return true;
    }
    if (pending == 0)
        return true;
    switch (Msg::questionYesNoCancel(QStringLiteral("当前会员兑换商品数据还未保存，是否要保存？"))) {
    case Msg::Button::No:
        try {
            // Lines the cashier gives up are removed before closing, as they would otherwise
            // remain stored under a mark this window no longer uses.
            DeletePendingBatch(DM->ADOC1(), m_batch);
        } catch (const std::exception &e) {
            Msg::showException(e);
            return false;
        }
        return true;
    case Msg::Button::Yes:
        try {
            // The line count needs no second test here, since a batch without lines has already
            // returned above.
            if (!memberMayComplete(true))
                return false;
            if (BatchPoints(DM->ADOC1(), m_batch) > shownPoints()) {
                Msg::warning(rt::NotEnoughPoints);
                return false;
            }
        } catch (const std::exception &e) {
            Msg::showException(e);
            return false;
        }
        // A save that fails keeps the window open with its lines.
        return confirmAndSave();
    default:
        return false;
    }
}

// When the decision is no, nothing further happens and the window stays open with its batch.
void Tfrmjf_to_lp::reject()
{
    if (FormCloseQuery())
        TForm::reject();
}

} // namespace zv::points
