#pragma once
#include "core/counter/countermember.h"
#include "gui/util/form.h"

#include <functional>

class QLineEdit;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

// The counter's member browser: a frameless list under the lookup box that
// narrows as the cashier types (card number, name, sex, pinyin initials or
// mobile number containing the text) and hands the member taken to the
// counter, which shows it and says whether it takes it. A refused member
// keeps the browser open for another choice.
class TfrmMain_hyselect : public TForm
{
    Q_OBJECT
public:
    // Shows the member taken in the counter's panel (also when it is refused).
    using Take = std::function<void(const CounterLookup &)>;
    explicit TfrmMain_hyselect(Take take, QWidget *parent = nullptr);

    DBGridEh *grid() const { return DBGridEh1; }
    void EdtsearchChange();
    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    Take m_take;
    QLineEdit *Edtsearch = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
};

} // namespace zv::counter
