#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmgsxx;
}

// "公司信息修改": the company's name, legal representative, telephone and
// address in the settings row. Typing that is not confirmed is discarded.
class Tfrmgsxx : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmgsxx(QWidget *parent = nullptr);
    ~Tfrmgsxx() override;

    void FormShow() override;
    void SureBtnClick();
    void CancelBtnClick();

Q_SIGNALS:
    // The software or company name was saved: the main window rebuilds its caption.
    void captionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::unique_ptr<Ui::Tfrmgsxx> m_ui;
};

} // namespace zv
