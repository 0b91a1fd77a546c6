#pragma once
#include "util/form.h"
#include <QDialog>

class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace zv
{

// "自定义字段设置": the labels of the six spare member fields, edited one at a
// time in Tfrmzdsz_edit, or all restored to their defaults.
class Tfrmzdsz : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmzdsz(QWidget *parent = nullptr);

    void FormShow();
    void ModifyBtnClick();
    void DBGrid1DblClick();
    void MorenBtnClick();
    void CancelBtnClick();
    void FormClose();

    void done(int r) override;

Q_SIGNALS:
    // Emitted on close when the member editor opened the list
    // (CustomFieldsFromMemberForm = 1): the editor reloads its six labels.
    void LoadCustomFieldCaptions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();

    QPushButton *ModifyBtn;
    QPushButton *MorenBtn;
    QPushButton *CancelBtn;
    QTableView *DBGrid1;
    QSqlQueryModel *AQRTemp8;
};

} // namespace zv
