#pragma once
#include "core/counter/consumption.h"
#include "gui/util/form.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace zv
{
class MainWindowApi;
}

namespace zv::counter
{

// What the count-card password dialog opens once the password matches.
enum class PasswordFor { CountCardUse, Return };

// "输入密码": the member's password before a stored-value sale; a match opens
// the consumption form with the member's figures read from the database.
class Tfrmhyxf_czk_pass : public TForm
{
    Q_OBJECT
public:
    Tfrmhyxf_czk_pass(const QString &hykh, const QString &hyxm, QWidget *parent = nullptr);

    void BtnOkClick();
    // The sale the consumption form saved; nothing when none was.
    const std::optional<ConsumptionBill> &saved() const { return m_saved; }

private:
    QLabel *Lblhykh = nullptr;
    QLabel *Lblhyname = nullptr;
    QLineEdit *Edtpass = nullptr;
    std::optional<ConsumptionBill> m_saved;
};

// "输入密码": the member's password before a count-card use, or before a
// return on a stored-value card.
class Tfrmhyxf_jck_pass : public TForm
{
    Q_OBJECT
public:
    // main: the main window whose counter the form opened next reports to.
    Tfrmhyxf_jck_pass(PasswordFor purpose, const QString &hykh, const QString &hyxm, MainWindowApi *main = nullptr,
                      QWidget *parent = nullptr);

    PasswordFor purpose() const { return m_purpose; }
    void BtnOkClick();

private:
    const PasswordFor m_purpose;
    MainWindowApi *m_main = nullptr;
    QLabel *Lblhykh = nullptr;
    QLabel *Lblhyname = nullptr;
    QLineEdit *Edtpass = nullptr;
};

} // namespace zv::counter
