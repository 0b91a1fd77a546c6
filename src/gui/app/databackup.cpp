#include "gui/app/databackup.h"
#include "gui/util/progressrun.h"

#include "core/app/backup.h"
#include "core/util/logging.h"
#include "core/util/settings.h"
#include "gui/app/autobackup.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_databackup.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDatabase>

namespace zv
{

Tfrmdatabackup::Tfrmdatabackup(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmdatabackup>())
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->BackPathEdt, QStringLiteral("BackPath"));
    // The main window's timer takes the interval in milliseconds as an int.
    m_ui->Edthours->setRange(1, 596);

    connect(m_ui->PathSearchBtn, &QPushButton::clicked, this, &Tfrmdatabackup::PathSearchBtnClick);
    connect(m_ui->BackBtn, &QPushButton::clicked, this, &Tfrmdatabackup::BackBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmdatabackup::~Tfrmdatabackup() = default;

void Tfrmdatabackup::FormShow()
{
    const BaseSet set = ReadBaseSet(DM->ADOC1());
    // A folder longer than the box holds is never shown cut short: the box stays empty and asks for one.
    const QString folder = ProposedBackupFolder(set, DM->folder());
    m_ui->BackPathEdt->setText(folder.size() <= m_ui->BackPathEdt->maxLength() ? folder : QString());
    m_ui->Lbllastback->setText(set.LastBackDate.isEmpty() ? QStringLiteral("暂时还未备份过数据") : set.LastBackDate);
    m_ui->CheckBox1->setChecked(set.zdbf);
    m_ui->Edthours->setValue(set.zdbf_hours);
}

void Tfrmdatabackup::PathSearchBtnClick()
{
    const QString chosen =
        FileDialogs::getExistingDirectory(this, QStringLiteral("选择备份路径"), m_ui->BackPathEdt->text());
    if (chosen.isEmpty())
        return;
    const QString folder = WithTrailingSeparator(chosen);
    if (folder.size() > m_ui->BackPathEdt->maxLength()) {
        Msg::warning(BackupFolderTooLong(m_ui->BackPathEdt->maxLength()), QStringLiteral("请检查"));
        return;
    }
    m_ui->BackPathEdt->setText(folder);
}

void Tfrmdatabackup::BackBtnClick()
{
    const QString folder = m_ui->BackPathEdt->text().trimmed();
    if (folder.isEmpty()) {
        Msg::information(QStringLiteral("请选择数据备份路径！"));
        m_ui->BackPathEdt->setFocus();
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        Msg::warning(QStringLiteral("存放备份文件的目标文件夹不存在！"), QStringLiteral("请检查"));
        m_ui->BackPathEdt->setFocus();
        return;
    }
    if (Msg::question(QStringLiteral("确实要备份数据吗？")) != Msg::Button::Yes)
        return;

    AutomaticBackupPause pause;
    const ManualBackupRequest request{folder, m_ui->CheckBox1->isChecked(), m_ui->Edthours->value(),
                                      share::CurrentOperator};
    QString file;
    try {
        // The copy runs beside the window thread, which repaints and shows the
        // bar; the operator's clicks wait until it is done.
        RunBesideWindowWithBar(m_ui->ProgressBar1, {m_ui->BackBtn, m_ui->CancelBtn},
                               [&](const QSqlDatabase &db, const BesideProgress &progress) {
                                   file = MakeManualBackup(db, request, progress);
                               });
    } catch (const std::exception &e) {
        // The window only says that it failed; why it failed goes to the log.
        qCWarning(lcApp).noquote() << "manual backup to" << folder << "failed:" << QString::fromUtf8(e.what());
        Msg::error(QStringLiteral("备份失败！"));
        return;
    }
    Msg::information(QStringLiteral("数据已成功备份为〖") + file + QStringLiteral("〗文件！"));
    accept();
}

} // namespace zv
