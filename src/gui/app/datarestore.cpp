/*
 * Lets the operator choose a backup file and replaces the current data with it. FormShow() shows
 * when data was last restored, the search button fills the path box, and BackBtnClick() checks the
 * path, asks for confirmation and runs the restore behind a progress bar. Success closes the
 * window and ends the program, while a failure leaves the window open.
 */
#include "gui/app/datarestore.h"
#include "gui/util/progressrun.h"

#include "core/app/backup.h"
#include "core/util/errors.h"
#include "core/util/settings.h"
#include "gui/app/appexit.h"
#include "gui/app/autobackup.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_datarestore.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace zv
{

Tfrmdatarestore::Tfrmdatarestore(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmdatarestore>())
{
    m_ui->setupUi(this);

    connect(m_ui->PathSearchBtn, &QPushButton::clicked, this, &Tfrmdatarestore::PathSearchBtnClick);
    connect(m_ui->BackBtn, &QPushButton::clicked, this, &Tfrmdatarestore::BackBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmdatarestore::~Tfrmdatarestore() = default;

void Tfrmdatarestore::FormShow()
{
    const BaseSet set = ReadBaseSet(DM->ADOC1());
    m_ui->Lbllastrestore->setText(set.LastRestoreDate.isEmpty() ? QStringLiteral("暂时还未恢复过数据")
                                                                : set.LastRestoreDate);
}

void Tfrmdatarestore::PathSearchBtnClick()
{
    const QString chosen = FileDialogs::getOpenFileName(this, QStringLiteral("打开"), DefaultBackupFolder(DM->folder()),
                                                        QStringLiteral("备份数据库文件(*.bak)"));
    // A cancelled choice gives an empty name; the path already in the box is then kept.
    if (!chosen.isEmpty())
        m_ui->RestorePathEdt->setText(chosen);
}

void Tfrmdatarestore::BackBtnClick()
{
    const QString file = m_ui->RestorePathEdt->text();
    // A path of blanks alone counts as no choice.
    if (file.trimmed().isEmpty()) {
        Msg::warning(QStringLiteral("选择要恢复的备份数据文件！"));
        m_ui->RestorePathEdt->setFocus();
        return;
    }
    if (Msg::question(QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？")) != Msg::Button::Yes)
        return;

    // Declared outside the try block, so it lives until the handler returns, through the restore
    // and the messages after it.
    AutomaticBackupPause pause;
    try {
        // Only the bar is repainted: the connection is closed for part of the
        // restore, so no other handler may run meanwhile.
        RunWithProgress(m_ui->ProgressBar1, {m_ui->BackBtn, m_ui->CancelBtn}, ProgressRefresh::BarOnly,
                        [&](const auto &progress) { RestoreDatabase(*DM, file, share::CurrentOperator, progress); });
    } catch (const std::exception &e) {
        Msg::error(QStringLiteral("数据恢复失败，现在的数据没有任何改动。\n") + Msg::exceptionText(e));
        // Returning without accept() keeps the window open, so another file can be tried.
        return;
    }
    Msg::information(QStringLiteral("数据恢复成功！请重新登陆软件。"));
    accept();
    TerminateApplication();
}

} // namespace zv
