#pragma once
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmspzl_alert_search;
}

class Tfrmspzl_alert;

// "库存警戒商品查询": narrows the stock alert by number, name, initials,
// barcode, size, unit and category; the list stays within the alert.
class Tfrmspzl_alert_search : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmspzl_alert_search(Tfrmspzl_alert &owner, QWidget *parent = nullptr);
    ~Tfrmspzl_alert_search() override;

    void FormShow() override;
    void BtnSearchClick();

private:
    const std::unique_ptr<Ui::Tfrmspzl_alert_search> m_ui;
    Tfrmspzl_alert &m_owner;
};

} // namespace zv::goods
