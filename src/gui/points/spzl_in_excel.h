#pragma once
#include "gui/util/form.h"

#include <memory>

namespace zv::points
{

namespace Ui
{
class Tfrmspzl_in_excel;
}

// The file name of the import template that lies beside the program.
inline const QString GiftImportTemplateName = QStringLiteral("兑换商品资料导入模板.xls");

// "商品资料外部EXCEL数据导入": loads gifts into the catalogue from the first
// worksheet of a workbook (.xls or .xlsx), all rows or none, and opens the
// template workbook that lies beside the program.
class Tfrmspzl_in_excel : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmspzl_in_excel(QWidget *parent = nullptr);
    ~Tfrmspzl_in_excel() override;

    // The folder the template is looked for in (the program's own unless set).
    void setTemplateFolder(const QString &folder) { m_templateFolder = folder; }
    QString templatePath() const;

    void BitBtn1Click();
    void BtnOpenClick();
    void BtnokClick();

Q_SIGNALS:
    // After every import run that reached the database, saved or refused:
    // the catalogue reads its list again.
    void importFinished(bool saved);

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmspzl_in_excel> m_ui;
    QString m_templateFolder;
};

} // namespace zv::points
