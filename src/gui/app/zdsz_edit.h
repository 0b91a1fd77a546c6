#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmzdsz_edit;
}

// "自定义字段名称修改": the label in use of one spare member field (a row of zdsz).
class Tfrmzdsz_edit : public TForm
{
    Q_OBJECT
public:
    Tfrmzdsz_edit(qint64 id, const QString &oldName, const QString &newName, QWidget *parent = nullptr);
    ~Tfrmzdsz_edit() override;

    void FormShow();
    void SureBtnClick();
    void CancelBtnClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_id;
    QString m_oldName;
    QString m_newName;
    const std::unique_ptr<Ui::Tfrmzdsz_edit> m_ui;
};

} // namespace zv
