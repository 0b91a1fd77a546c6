#pragma once
#include "core/counter/consumption.h"
#include "core/counter/countermember.h"
#include "core/members/memberrecord.h"
#include "core/util/currency.h"
#include "gui/util/mainviews.h"

#include <QHash>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zv
{
class DBGridEh;
}

namespace zv::members
{
class MemberPhotoImage;
}

namespace zv::counter
{

// The main window's counter view (Panel2): the lookup box Edthykh, the
// current-member panel with its photo, the member's bills and the lines of
// the selected bill, the counter's buttons and the bills' pop-up menu.
class CounterView : public MainViewContent
{
    Q_OBJECT
public:
    CounterView(MainWindowApi &main, QWidget *parent);

    const CurrentMember &currentMember() const { return m_member; }
    // Whether the member shown was taken (its bills are listed); a refused
    // member shows without bills, so no bill can be acted on for it.
    bool memberAccepted() const { return m_accepted; }
    // Text of a panel label by its object name (Lblhykh, Lblye_or_cs, ...).
    QString labelText(const QString &name) const;
    DBGridEh *billsGrid() const { return DBGridEh1; }
    DBGridEh *linesGrid() const { return DBGridEh2; }

    // Enter in the lookup box.
    void EdthykhKeyPress();
    // The walk-in member "0000" (Home).
    void walkInMember();
    void BtnclearClick();
    void BtnliulanClick();
    void BtnphotoClick();
    void BtnaddmemberClick();
    void BtnaddxfClick();
    void pop_hythClick();
    void pop_editxfClick();
    void pop_deletexfClick();
    void pop_printxiaopiaoClick();
    void BtndhspClick();

    // Shows the member of a lookup or of the browser; its bills are listed
    // only when it was taken without a refusal.
    void takeMember(const CounterLookup &lookup);

    // What a saved sale changed; the panel follows the sale's result.
    void applySale(const ConsumptionBill &bill);
    // Which operation wrote the member's figures; each writes its own labels
    // of the panel in its own form.
    enum class FiguresFrom {
        CountCardUse, // uses left, visits, points, level: shortest forms
        CashReturn,   // points, visits; the total with two decimals
        CardReturn,   // as a cash return, and the balance with two decimals
        Deletion,     // points, visits; the total and, but for a discount card, the balance with two decimals
        Edit,         // the points the bill now carries
    };
    // What a return, a count-card use, an edit or a deletion of hykh's bill
    // wrote, after its commit: the panel shows the member's new figures and
    // the bills are listed again, selectBill selected when given.
    void applyMemberFigures(const QString &hykh, const MemberFigures &figures, FiguresFrom from,
                            const QString &selectBill = {});
    // The number of the bill selected in the bills list; empty when none.
    QString selectedBill() const;

private:
    void showMember(const CurrentMember &m);
    void showFigures();
    void showPhoto();
    void followCardType();
    void openBills();
    void closeLists();
    void DataSource1DataChange();
    // The card box takes the keyboard, its text selected.
    void readyForNextMember();

    CurrentMember m_member;
    bool m_accepted = false;
    QLineEdit *Edthykh = nullptr;
    QPushButton *Btnphoto = nullptr;
    QPushButton *Btnaddxf = nullptr;
    QLabel *Label10 = nullptr;
    QHash<QString, QLabel *> m_labels;
    members::MemberPhotoImage *Image1 = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    DBGridEh *DBGridEh2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QString m_lastBill;
};

} // namespace zv::counter
