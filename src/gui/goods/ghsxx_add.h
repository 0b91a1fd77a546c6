#pragma once
#include "core/goods/suppliers.h"
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

#include <memory>

class QLineEdit;
class QWidget;

namespace zv::goods
{

namespace Ui
{
class Tfrmghsxx_add;
}

// The seven boxes of the supplier dialogs, in the order Enter walks them.
struct SupplierBoxes {
    QLineEdit *Edtkhmc = nullptr;
    QLineEdit *Edtpyjm = nullptr;
    QLineEdit *Edtlxr = nullptr;
    QLineEdit *Edtphone = nullptr;
    QLineEdit *Edtfax = nullptr;
    QLineEdit *Edtbankid = nullptr;
    QLineEdit *Edtaddress = nullptr;

    template <class UiForm> static SupplierBoxes of(UiForm &ui)
    {
        return {ui.Edtkhmc, ui.Edtpyjm, ui.Edtlxr, ui.Edtphone, ui.Edtfax, ui.Edtbankid, ui.Edtaddress};
    }
    // Column limits, and the initials that follow the typed name.
    void setUp(QWidget *owner) const;
    SupplierFields fields() const;
    void fill(const SupplierFields &f) const;
    void clear() const;
};

// Shows a refused supplier save and puts the focus back on the name when the refusal names it.
void ShowSupplierRefusal(const SupplierRefusal &r, QLineEdit *nameBox);

// "新增供货商资料" / "修改供货商资料": a supplier of the list. Adding stays open for
// the next supplier; a modify save carries the name into the supplier's
// documents and accounts and closes.
class Tfrmghsxx_add : public TForm
{
    Q_OBJECT
public:
    // id and current: the list's current supplier when modifying.
    Tfrmghsxx_add(EditMode mode, qint64 id = -1, const SupplierFields &current = {}, QWidget *parent = nullptr);
    ~Tfrmghsxx_add() override;

    void FormShow() override;
    void BtnSaveClick();

Q_SIGNALS:
    void supplierAdded(qint64 id);
    void supplierModified(qint64 id);

private:
    const std::unique_ptr<Ui::Tfrmghsxx_add> m_ui;
    SupplierBoxes m_boxes;
    EditMode m_mode;
    qint64 m_id;
    SupplierFields m_current;
};

} // namespace zv::goods
