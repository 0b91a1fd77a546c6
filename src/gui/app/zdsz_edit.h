#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

// "自定义字段名称修改": the label in use of one spare member field (a row of zdsz).
class Tfrmzdsz_edit : public QDialog {
    Q_OBJECT
public:
    Tfrmzdsz_edit(qint64 id, const QString &oldName, const QString &newName, QWidget *parent = nullptr);

    void FormShow();
    void SureBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_id;
    QString m_oldName;
    QString m_newName;
    QLabel *OldNameLbl;
    QLineEdit *NewNameEdt;
    QPushButton *SureBtn;
    QPushButton *CancelBtn;
    bool m_shown = false;
};

} // namespace zv
