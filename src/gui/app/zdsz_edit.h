#pragma once
#include "util/form.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zv
{

// "自定义字段名称修改": the label in use of one spare member field (a row of zdsz).
class Tfrmzdsz_edit : public TForm
{
    Q_OBJECT
public:
    Tfrmzdsz_edit(qint64 id, const QString &oldName, const QString &newName, QWidget *parent = nullptr);

    void FormShow();
    void SureBtnClick();
    void CancelBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_id;
    QString m_oldName;
    QString m_newName;
    QLabel *OldNameLbl;
    QLineEdit *NewNameEdt;
    QPushButton *SureBtn;
    QPushButton *CancelBtn;
};

} // namespace zv
