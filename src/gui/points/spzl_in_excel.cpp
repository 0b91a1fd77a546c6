/*
 * Lets the user choose a workbook, or open the import template, and imports gifts from the chosen
 * file. BitBtn1Click only fills the path box; BtnokClick takes the path from that box, runs
 * ImportGifts with a progress callback and emits importFinished with the outcome. The dialog stays
 * open afterwards, so several workbooks can be imported in turn.
 */
#include "gui/points/spzl_in_excel.h"

#include "core/points/giftimport.h"
#include "core/util/logging.h"
#include "core/util/texts.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_spzl_in_excel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zv::points
{

Tfrmspzl_in_excel::Tfrmspzl_in_excel(QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmspzl_in_excel>()),
      m_templateFolder(QCoreApplication::applicationDirPath())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmspzl_in_excel"));
    connect(m_ui->BitBtn1, &QToolButton::clicked, this, &Tfrmspzl_in_excel::BitBtn1Click);
    connect(m_ui->BtnOpen, &QPushButton::clicked, this, &Tfrmspzl_in_excel::BtnOpenClick);
    connect(m_ui->Btnok, &QPushButton::clicked, this, &Tfrmspzl_in_excel::BtnokClick);
    connect(m_ui->Btnexit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmspzl_in_excel::~Tfrmspzl_in_excel() = default;

void Tfrmspzl_in_excel::FormShow()
{
    m_ui->ProgressBar1->setValue(0);
}

QString Tfrmspzl_in_excel::templatePath() const
{
    return QDir(m_templateFolder).filePath(GiftImportTemplateName);
}

void Tfrmspzl_in_excel::BitBtn1Click()
{
    const QString path = FileDialogs::getOpenFileName(this, QStringLiteral("请选择相应的Excel文件"), QString(),
                                                      QStringLiteral("Excel(*.xls *.xlsx)"));
    // Without a chosen file the box keeps its path. On Windows C:/a/b.xls is shown as C:\a\b.xls;
    // BtnokClick converts it back for the import.
    if (!path.isEmpty())
        m_ui->Edtexcelpath->setText(QDir::toNativeSeparators(path));
}

void Tfrmspzl_in_excel::BtnOpenClick()
{
    const QString path = templatePath();
    if (!QFileInfo::exists(path)) {
        Msg::warning(QStringLiteral("找不到导入模板文件“%1”！").arg(QDir::toNativeSeparators(path)));
        return;
    }
    bool opened = false;
    // fromLocalFile keeps characters such as # in a folder name as part of the path, where parsing
    // the text as a URL would not.
    withBusyCursor([&] { opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    if (!opened)
        Msg::warning(QStringLiteral("无法打开导入模板文件“%1”，请检查是否装有打开EXCEL文件的程序！")
                         .arg(QDir::toNativeSeparators(path)));
}

void Tfrmspzl_in_excel::BtnokClick()
{
    const QString path = m_ui->Edtexcelpath->text().trimmed();
    // Stops before any import has run, so importFinished is not emitted.
    if (path.isEmpty()) {
        Msg::information(GiftImportNoFile, texts::CaptionRemind);
        m_ui->Edtexcelpath->setFocus();
        return;
    }
    QProgressBar *bar = m_ui->ProgressBar1;
    const auto progress = [bar](int done, int total) {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator, so a total
        // of 0 becomes a maximum of 1 and the bar stays empty.
        bar->setMaximum(qMax(total, 1));
        bar->setValue(done);
        // The import runs inside this slot and holds up the event loop; update() would only queue
        // the painting, while repaint() draws at once.
        bar->repaint();
    };
    GiftImportResult result;
    try {
        withBusyCursor([&] { result = ImportGifts(DM->ADOC1(), QDir::fromNativeSeparators(path), progress); });
    } catch (const std::exception &e) {
        bar->setValue(0);
        Msg::showException(e);
        Q_EMIT importFinished(false);
        return;
    }
    bar->setValue(0);
    if (result.refusal) {
        // Nothing of the workbook was kept; the path stays for another try once it is corrected.
        ShowRefusal(*result.refusal);
        Q_EMIT importFinished(false);
        return;
    }
    qCInfo(lcPoints) << "imported" << result.imported << "gifts from" << path;
    Msg::information(GiftImportDone, texts::CaptionRemind);
    // With the box empty, another click on Btnok brings the no-file message instead of importing
    // the same workbook twice.
    m_ui->Edtexcelpath->clear();
    Q_EMIT importFinished(true);
}

} // namespace zv::points
