/*
 * Lets the operator tick kinds of data, give date ranges for some, and delete them after a
 * confirmation. The boxes and pickers are held in arrays whose index is the step number, so the
 * same index links a box, its dates and its place in the request. BitBtn1Click copies all of this
 * into a DataClearRequest before the work starts, and the deletion then runs beside the window
 * from that copy.
 */
#include "gui/app/dataclearall.h"
#include "gui/util/progressrun.h"

#include "core/app/maintenance.h"
#include "core/util/clock.h"
#include "gui/app/autobackup.h"
#include "gui/util/datebox.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_dataclearall.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

namespace zv
{

// The window has a box for every step and a pair of pickers for every dated one.
static_assert(ClearItemCount == 16 && DatedClearItemCount == 8);

Tfrmdataclearall::Tfrmdataclearall(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmdataclearall>())
{
    m_ui->setupUi(this);
    // In the order the steps run (ClearItem); the first eight carry a range.
    m_boxes = {m_ui->Chkhyjfdh,   m_ui->Chkhyjfchange, m_ui->Chkhyxf,     m_ui->Chkhycz,
               m_ui->Chkshouzhi,  m_ui->Chkcgrk,       m_ui->Chkcgth,     m_ui->Chksystemrz,
               m_ui->Chkdhspinfo, m_ui->Chkhyxxinfo,   m_ui->Chkghsinfo,  m_ui->Chkspzlinfo,
               m_ui->Chkhyfzinfo, m_ui->Chksjtxinfo,   m_ui->Chkhyjbinfo, m_ui->Chksplbinfo};
    // Entry i of both picker arrays belongs to entry i of m_boxes. Moving a box without its
    // pickers would apply a range to the wrong kind of data.
    m_from = {m_ui->DateFrom1, m_ui->DateFrom2, m_ui->DateFrom3, m_ui->DateFrom4,
              m_ui->DateFrom5, m_ui->DateFrom6, m_ui->DateFrom7, m_ui->DateFrom8};
    m_to = {m_ui->DateTo1, m_ui->DateTo2, m_ui->DateTo3, m_ui->DateTo4,
            m_ui->DateTo5, m_ui->DateTo6, m_ui->DateTo7, m_ui->DateTo8};

    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &Tfrmdataclearall::BitBtn3Click);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tfrmdataclearall::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrmdataclearall::BitBtn2Click);
    MarkClosesWindow(m_ui->BitBtn2);
}

Tfrmdataclearall::~Tfrmdataclearall() = default;

void Tfrmdataclearall::FormShow()
{
    // Today is read once, so all ranges agree even around midnight. Opened on 31 March, each pair
    // runs from 1 March to 31 March.
    const QDate today = Clock::today();
    for (int i = 0; i < DatedClearItemCount; ++i) {
        m_from[static_cast<size_t>(i)]->setDate(today.addDays(-30));
        m_to[static_cast<size_t>(i)]->setDate(today);
    }
}

void Tfrmdataclearall::BitBtn3Click()
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(!box->isChecked());
}

void Tfrmdataclearall::BitBtn2Click()
{
    reject();
}

void Tfrmdataclearall::BitBtn1Click()
{
    if (Msg::question(QStringLiteral("确实要将上述选定的数据清除吗？")) != Msg::Button::Yes)
        return;

    DataClearRequest request;
    for (int i = 0; i < ClearItemCount; ++i)
        request.ticked[static_cast<size_t>(i)] = m_boxes[static_cast<size_t>(i)]->isChecked();
    // Ranges are copied for unticked kinds too; whether a kind was chosen is told by ticked alone.
    for (int i = 0; i < DatedClearItemCount; ++i) {
        const auto k = static_cast<size_t>(i);
        request.ranges[k] = {m_from[k]->date(), m_to[k]->date()};
    }

    // Declared outside the try block, so the timer's backup stays off until the result message has
    // been closed.
    AutomaticBackupPause pause;
    try {
        // A decade of bills takes a while: the clearing runs on a connection
        // of its own beside the window, which keeps painting its bar.
        RunBesideWindowWithBar(m_ui->ProgressBar1, {m_ui->BitBtn1, m_ui->BitBtn2, m_ui->BitBtn3},
                               [&](const QSqlDatabase &db, const BesideProgress &progress) {
                                   // request is captured by reference and must not change until
                                   // the run returns; the work uses the db passed in, not the main
                                   // connection.
                                   ClearSelectedData(db, request, share::CurrentOperator, progress);
                               });
    } catch (const DataClearStepFailed &e) {
        // Shows the failed step's own text, so this handler stands before the general one. After
        // either failure the window stays open with its ticks and dates kept.
        Msg::error(e.text());
        return;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("数据清除成功！"));
    accept();
}

} // namespace zv
