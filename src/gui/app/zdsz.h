#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

class QSqlQueryModel;

namespace zv
{

namespace Ui
{
class Tfrmzdsz;
}

// Where the label list was opened from: the member editor reloads its labels after it.
enum class ZdszOpenedFrom { Menu, CustomFieldsFromMemberForm };

// "自定义字段设置": the labels of the six spare member fields, edited one at a
// time in Tfrmzdsz_edit, or all restored to their defaults.
class Tfrmzdsz : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmzdsz(ZdszOpenedFrom from = ZdszOpenedFrom::Menu, QWidget *parent = nullptr);
    ~Tfrmzdsz() override;

    void FormShow();
    void ModifyBtnClick();
    void DBGrid1DblClick();
    void MorenBtnClick();
    void CancelBtnClick();
    void FormClose();

    void done(int r) override;

Q_SIGNALS:
    // Emitted on close when the member editor opened the list: the editor
    // reloads its six labels.
    void LoadCustomFieldCaptions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void fitRows();

    const std::unique_ptr<Ui::Tfrmzdsz> m_ui;
    QSqlQueryModel *AQRTemp8;
    ZdszOpenedFrom m_from;
};

} // namespace zv
