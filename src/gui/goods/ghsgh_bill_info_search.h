#pragma once
#include "core/util/criteria.h"
#include "gui/util/form.h"

#include <functional>
#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmghsgh_bill_info_search;
}

// "查询" of the supply query: goods number, name, size, barcode,
// supplier and document dates, matched loosely or exactly. The condition is
// handed to apply, which shows its rows (and may throw: the dialog then shows
// the error and stays open).
class Tfrmghsgh_bill_info_search : public TForm
{
    Q_OBJECT
public:
    using Apply = std::function<void(const criteria::SqlText &condition)>;
    explicit Tfrmghsgh_bill_info_search(Apply apply, QWidget *parent = nullptr);
    ~Tfrmghsgh_bill_info_search() override;

    void FormShow() override;
    void SearchBtnClick();
    void CancelBtnClick() { reject(); }

private:
    const std::unique_ptr<Ui::Tfrmghsgh_bill_info_search> m_ui;
    Apply m_apply;
};

} // namespace zv::goods
