#pragma once
#include "core/counter/countermember.h"
#include "core/counter/saleline.h"
#include "core/members/memberrecord.h"
#include "gui/counter/pendinglinesform.h"
#include "gui/util/form.h"

#include <QList>
#include <QSqlRecord>
#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace zv
{
class DBGridEh;
struct GridColumn;
} // namespace zv

namespace zv::counter
{

// The member a sale or return is for, as the opener hands it over: from the
// counter's panel, or read from the member row by a password dialog.
struct SaleMember {
    QString hykh;
    QString hyxm;
    QString hyklx;
    QString hykjb;
    QString hyzt;
    QString xfcs;    // visit count as shown
    QString ljxf;    // total consumption as shown
    QString knye_jf; // balance (stored-value card) or points (discount card) as shown
    Currency zk;     // the level's discount factor
    bool storedValue() const;
};
SaleMember SaleMemberFromPanel(const CurrentMember &m, Currency zk);
SaleMember SaleMemberFromRow(const members::MemberRecord &m, Currency zk);

// How the counter's windows show a figure: blue, and red for what the
// cashier must not miss.
namespace figurestyle
{
inline const QString Plain = QStringLiteral("color: blue");
inline const QString Bold = QStringLiteral("color: blue; font-weight: bold");
inline const QString Red = QStringLiteral("color: red; font-weight: bold");
} // namespace figurestyle

QLabel *NewFigureLabel(QWidget *parent, const char *name, const QString &text, const QString &style, int minWidth = 80);
// A button that Enter in a box never presses.
QPushButton *NewFormButton(QWidget *parent, const char *name, const QString &caption);

// One caption and figure of a member panel: the pair's row and column, and
// the figure's label by its object name. captionName names a caption the
// window tells apart (the balance-or-points caption).
struct MemberField {
    int row;
    int column;
    QString caption;
    const char *name;
    QString text;
    QString style = figurestyle::Bold;
    const char *captionName = nullptr;
};

// The group of a member's figures, "GroupBox1", its captions right-aligned
// before their figures. The window finds a figure it changes by name.
QGroupBox *NewMemberPanel(QWidget *parent, const QString &title, const QList<MemberField> &fields,
                          int figureWidth = 80);
// The member panel of the sale and the return: the name's style differs.
QList<MemberField> SaleMemberFields(const SaleMember &member, const QString &nameStyle);
// "卡内余额：" for a stored-value card, "会员积分：" for a discount card.
QString BalanceOrPointsCaption(bool storedValue);

// The nine columns of a bill's goods lines, "DBGridEh1", wide enough to show
// the memo whole; the name's and memo's widths and the points' caption
// (earned or taken back) differ by window.
QList<GridColumn> BillLineColumns(int nameWidth, const QString &pointsCaption, int memoWidth);
DBGridEh *NewBillLinesGrid(QWidget *parent, const QList<GridColumn> &columns);

// A bill whose goods lines wait in the scratch table under its pending key,
// as the sale and the return keep theirs: the member panel, the date and
// number, the goods code box, the lines with their menu, the points standard
// and the amount following the lines' total. A window builds its controls in
// its own order through the helpers below (the order is the tab order) and
// keeps only what differs: its lookup, its line editor, its save.
class BillForm : public TForm, public PendingLinesForm
{
    Q_OBJECT
public:
    // What the sale and the return say about their lines.
    struct Texts {
        PendingLinesTexts lines;
        QString nothingToEdit;
        QString nothingToSave;
    };

    const SaleMember &member() const { return m_member; }
    QString number() const;
    QString key() const override { return m_key; }
    QString standardText() const override;
    Currency lineDiscount() const override { return m_member.zk; }
    void linesChanged(qint64 currentId = 0) override;
    DBGridEh *grid() const { return DBGridEh1; }
    void reloadLines(qint64 currentId = 0);
    PendingLinesBoxes lineBoxes() const;

    void EdtspidEnter();
    virtual void BtnsearchClick() = 0;
    void BtneditClick();
    void BtndeleteClick();
    void DeleteAllClick();
    void DTxfrqChange();
    void EdtxfjetojfChange();

protected:
    BillForm(const SaleMember &member, const Texts &texts, QWidget *parent);

    // The lines' group "GroupBox2" in the window's layout, its first row the
    // date (dateCaption) and the bill's number; its layout is returned.
    QVBoxLayout *addBillGroup(QVBoxLayout *window, const QString &title, const QString &dateCaption);
    // The goods code box and its lookup button; the row is returned for the window's own buttons.
    QHBoxLayout *addCodeEntry(QVBoxLayout *group, const QString &searchCaption);
    // 修改明细 and 删除明细 closing the code row.
    void addLineButtons(QHBoxLayout *entry);
    void addLinesGrid(QVBoxLayout *group, const QString &toolTip, const QList<GridColumn> &columns);
    struct MenuItem {
        const char *name;
        QString caption;
        std::function<void()> run;
    };
    void addLinesMenu(const QList<MenuItem> &items);
    QComboBox *newStandardBox(QWidget *parent);
    QLineEdit *newMemoBox(QWidget *parent);
    // The amount paid or refunded, which follows the lines' total.
    QLineEdit *newAmountBox(QWidget *parent, const char *name);
    // A number for the bill's date, and the pending key under it.
    void drawNumber();
    // From here a change of date or standard moves or restandards the lines.
    void watchDateAndStandard();

    // Lines, the amount and the standard may be saved; else the reason is shown.
    bool readyToSave();
    void dropWorkstationLines();
    void FormShow() override;
    void done(int result) override;

    // The sale's and the return's own rules for a code, a line edit, and where Enter on an empty code goes.
    virtual AddLineResult addLineByCode(const QString &code) = 0;
    virtual std::optional<Refusal<>> restandardLines() = 0;
    virtual void editLine(const QSqlRecord &line) = 0;
    virtual QWidget *pastTheCodes() const = 0;

    SaleMember m_member;
    QString m_key;
    QLabel *Lblxfdh = nullptr;
    QDateEdit *DTxfrq = nullptr;
    QLineEdit *Edtspid = nullptr;
    QLineEdit *Edtmemo = nullptr;
    QComboBox *Edtxfjetojf = nullptr;
    QLineEdit *m_amount = nullptr;
    QPushButton *Btnsearch = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

private:
    Texts m_texts;
};

} // namespace zv::counter
