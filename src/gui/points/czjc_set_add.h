#pragma once
#include "core/points/offers.h"
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

#include <memory>

class QLineEdit;

namespace zv::points
{

namespace Ui
{
class Tfrmczjc_set_add;
}

class Tfrmczjc_set;

// Adds an offer, or changes the list's current one (its kind then stays).
class Tfrmczjc_set_add : public TForm
{
    Q_OBJECT
public:
    Tfrmczjc_set_add(Tfrmczjc_set &list, EditMode mode, QWidget *parent = nullptr);
    ~Tfrmczjc_set_add() override;

    void BtnSaveClick();
    // Shows the panel of the chosen kind.
    void EdtyhzlChange();

protected:
    void FormShow() override;

private:
    OfferKind kind() const;
    QLineEdit *firstBox() const;
    QLineEdit *secondBox() const;
    QLineEdit *box(OfferField field) const;

    const std::unique_ptr<Ui::Tfrmczjc_set_add> m_ui;
    Tfrmczjc_set &m_list;
    EditMode m_mode;
    qint64 m_id = 0; // the offer modified
};

} // namespace zv::points
