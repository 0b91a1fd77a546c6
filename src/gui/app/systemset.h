#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmsystemset;
}

// "系统参数设置": receipt printer, cash drawer and receipt texts on the first
// tab, behaviour switches on the second. Each tab's save writes only that
// tab's fields of the settings row.
class Tfrmsystemset : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsystemset(QWidget *parent = nullptr);
    ~Tfrmsystemset() override;

    void FormShow();
    void BtnXiaoPiao_SaveClick();
    void BitBtn3Click();
    void BtnTestqxClick();
    void BtnExitClick();
    void BitBtn4Click();
    void FormClose();

    void done(int r) override;

Q_SIGNALS:
    // The software or company name was saved: the main window rebuilds its caption.
    void captionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void spid_len_EdtExit();
    void hyid_len_EdtExit();
    void Edtrz_numExit();

    bool readBaud(int &baud);

    const std::unique_ptr<Ui::Tfrmsystemset> m_ui;
};

} // namespace zv
