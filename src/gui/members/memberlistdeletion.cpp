// Deletion and zeroing of members from the member lists.
#include "core/members/memberdeletion.h"
#include "core/members/memberzeroing.h"
#include "core/util/zvdata.h"
#include "gui/members/memberlistcommands.h"
#include "gui/members/memberlistsupport.h"
#include "gui/util/gridlistform.h"
#include "gui/util/share.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QWidget>
#include <memory>

namespace zv::members
{

using namespace listcommands;

namespace
{

// One counter's wording for both of its commands, clearing a single member and clearing all. The
// literals are UTF-8 and go through QString::fromUtf8 where they are used. memberQuestionEnding
// starts with the closing quotation mark, because zeroMember puts the card number and the name in
// front of it.
struct ZeroingTexts {
    MemberCounter counter;
    const char *memberCaption;
    const char *memberQuestionEnding;
    const char *memberDone;
    const char *allCaption;
    const char *allQuestion;
    const char *allDone;
};

// The index is the numeric value of MemberListCommands::Zeroing: Points 0, Balance 1, Consumption
// 2, Recharge 3. It comes in as an int because that enum is private to the class and cannot be
// named here. The lookup has no range check, so a new enumerator needs its row at the same
// position in the table.
const ZeroingTexts &zeroingTexts(int what)
{
    static const ZeroingTexts texts[] = {
        {MemberCounter::Points, "当前会员积分清零", "”的积分清零吗？", "会员积分清零成功！", "所有会员积分清零",
         "确实要将所有会员的积分清零吗？", "所有会员积分清零成功！"},
        {MemberCounter::Balance, "当前会员卡内余额/次数清零", "”的卡内余额/次数清零吗？", "会员卡内余额/次数清零成功！",
         "所有会员卡内余额/次数清零", "确实要将所有会员的卡内余额/次数清零吗？", "所有会员卡内余额/次数清零成功！"},
        {MemberCounter::Consumption, "当前会员累计消费金额/次数清零", "”的累计消费金额/次数清零吗？",
         "会员累计消费金额/次数清零成功！", "所有会员累计消费金额/次数清零",
         "确实要将所有会员的累计消费金额/次数清零吗？", "所有会员累计消费金额/次数清零成功！"},
        {MemberCounter::Recharge, "当前会员累计充值金额/次数清零", "”的累计充值金额/次数清零吗？",
         "会员累计充值金额/次数清零成功！", "所有会员累计充值金额/次数清零",
         "确实要将所有会员的累计充值金额/次数清零吗？", "所有会员累计充值金额/次数清零成功！"},
    };
    return texts[what];
}

// The small bar shown over the list while every member is zeroed. Window
// modal: the list keeps painting but takes no input until the run is over.
class ZeroingProgressPanel
{
public:
    // The panel is a frameless top-level window centred over the owner. Without an owner there is
    // nothing to centre on, and it blocks the whole application instead of one window.
    explicit ZeroingProgressPanel(QWidget *owner)
        : m_panel(std::make_unique<QWidget>(owner, Qt::Window | Qt::FramelessWindowHint))
    {
        m_panel->setObjectName(QStringLiteral("ZeroingProgress"));
        m_panel->setFixedSize(200, 30);
        m_panel->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        m_bar = new QProgressBar(m_panel.get());
        m_bar->setObjectName(QStringLiteral("ProgressBar1"));
        m_bar->setGeometry(10, 10, 180, 10);
        m_bar->setTextVisible(false);
        if (owner)
            m_panel->move(owner->mapToGlobal(owner->rect().center()) -
                          QPoint(m_panel->width() / 2, m_panel->height() / 2));
        m_panel->show();
    }

    void set(qint64 done, qint64 total)
    {
        // The bar counts in thousandths: a member count may exceed an int's range of steps.
        m_bar->setRange(0, 1000);
        // With 1 of 3 members done the bar stands at 333. A total of 0 shows a full bar and avoids
        // the division.
        m_bar->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
        // The zeroing runs on the GUI thread, so the bar is repainted only when events are handled
        // here. User input is held back, so a click cannot start another command in the middle of
        // the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::unique_ptr<QWidget> m_panel;
    // Owned by m_panel as its child widget, so it goes when the panel does.
    QProgressBar *m_bar = nullptr;
};

} // namespace

void MemberListCommands::deleteMember(const MemberRecord &member)
{
    const QString question = QStringLiteral("删除该会员，会同时删除与之相关的消费、充值记录，\n\n确实要删除会员〖") +
                             member.hykh + QStringLiteral("〗，《") + member.hyxm + QStringLiteral("》吗？");
    if (Msg::question(question) != Msg::Button::Yes)
        return;
    // The row leaves the grid only after the deletion has returned. If the deletion throws, the
    // grid still shows the member.
    const auto run = [&] {
        // The operation, not the command of the same name.
        zv::members::DeleteMemberCascade(DM->ADOC1(), member.hykh, share::CurrentOperator, DM->folder());
        // The grid goes on at the next member.
        m_list.grid()->removeCurrentRow();
    };
    // Only the member view shows the hourglass meanwhile.
    shown([&] {
        if (m_place == MemberListPlace::MainView)
            withBusyCursor(run);
        else
            run();
    });
}

void MemberListCommands::zeroMember(Zeroing what, const MemberRecord &member)
{
    const ZeroingTexts &texts = zeroingTexts(static_cast<int>(what));
    const QString question = QStringLiteral("确实要将当前会员“") + member.hykh + QStringLiteral("”，“") + member.hyxm +
                             QString::fromUtf8(texts.memberQuestionEnding);
    if (Msg::question(question, QString::fromUtf8(texts.memberCaption)) != Msg::Button::Yes)
        return;
    // Set between the zeroing and the refresh of the row: the success message depends on the
    // counter having been cleared, not on the row having been redrawn. It is shown after the busy
    // block has ended.
    bool done = false;
    shown([&] {
        withBusyCursor([&] {
            ZeroMemberCounter(DM->ADOC1(), texts.counter, member.hykh, share::CurrentOperator);
            done = true;
            m_list.refreshCurrentRow();
        });
    });
    if (done)
        Msg::information(QString::fromUtf8(texts.memberDone));
}

void MemberListCommands::zeroAll(Zeroing what)
{
    const ZeroingTexts &texts = zeroingTexts(static_cast<int>(what));
    if (Msg::question(QString::fromUtf8(texts.allQuestion), QString::fromUtf8(texts.allCaption), Msg::Button::No) !=
        Msg::Button::Yes)
        return;
    bool done = false;
    shown([&] {
        withBusyCursor([&] {
            {
                // The inner block destroys the panel before the list is reloaded, and also when
                // the zeroing throws. The std::nullopt in place of a card number makes the call
                // cover every member, and its callback drives the bar.
                ZeroingProgressPanel progress(m_owner);
                ZeroMemberCounter(DM->ADOC1(), texts.counter, std::nullopt, share::CurrentOperator,
                                  [&](qint64 zeroed, qint64 total) { progress.set(zeroed, total); });
            }
            done = true;
            // Every member is shown afterwards, whatever the list was narrowed to, the last one current.
            m_list.open(DM->ADOC1(), AllMembers());
            // Rows count from 0, so with 50 rows the current one becomes 49. An empty list gets no
            // current row.
            if (const int rows = m_list.rowCount(); rows > 0)
                m_list.grid()->setCurrentRow(rows - 1);
        });
    });
    if (done)
        Msg::information(QString::fromUtf8(texts.allDone));
}

} // namespace zv::members
