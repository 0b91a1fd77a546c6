/*
 * Holds the storage behind the process-wide values declared in share.h, together with the two
 * functions that put them back to their start. They are plain variables without a lock, so they
 * have to be used from one thread. Nothing here clears a value by itself: it keeps what was last
 * written until a window overwrites it or one of the two functions runs. A new value needs its
 * extern line in the header, its definition here and a line in ResetAll.
 */
#include "app/share.h"

namespace zv::share
{

QString CurrentOperator;
QString SelectedKey;
QString CurrentReceiptNo;
QString CurrentReturnNo;
QString OldRecordName;
QString CurrentRedemptionBatch;

quint8 EditPendingGiftLine = 0;
quint8 MemberSearchForList = 0;
quint8 PasswordForReturn = 0;
quint8 PickMemberForRedemption = 0;
quint8 PickMemberForStatus = 0;
quint8 PickMemberForCardChange = 0;
quint8 PickMemberForRecharge = 0;
quint8 PickMemberForTransferOut = 0;
quint8 PickMemberForTransferIn = 0;
quint8 RedemptionFromMainPanel = 0;
quint8 RedemptionHistoryOfMember = 0;
quint8 RechargeFromMemberList = 0;
quint8 ReportLossMode = 0;
quint8 StatusFromMemberList = 0;
quint8 CardChangeFromMemberList = 0;
quint8 RechargeHistoryOfMember = 0;
quint8 UnitAddMode = 0;
quint8 LevelAddMode = 0;
quint8 GroupAddMode = 0;
quint8 MemberAddMode = 0;
quint8 CategoryAddMode = 0;
quint8 GiftAddMode = 0;
quint8 PointsRateAddMode = 0;
quint8 VisitPointsAddMode = 0;
quint8 OfferAddMode = 0;
quint8 CustomFieldsFromMemberForm = 0;
quint8 GroupPickMode = 0;
quint8 GoodsAddMode = 0;
quint8 IncomeItemAddMode = 0;
quint8 SupplierAddMode = 0;
quint8 SpecAddMode = 0;
quint8 ReceiptLineEditSaved = 0;
quint8 ReceiptLineAddPicked = 0;
quint8 ReceiptLineEditPicked = 0;
quint8 ReturnLineEditSaved = 0;
quint8 SupplierBillDetailView = 0;
quint8 PaymentFromReceiptManager = 0;
quint8 RefundFromReturnManager = 0;

// Leaves the texts and the other flags alone, so SelectedKey and MemberSearchForList, for example,
// keep their values after a pick.
void ClearPickerFlags()
{
    PickMemberForRedemption = 0;
    PickMemberForStatus = 0;
    PickMemberForCardChange = 0;
    PickMemberForRecharge = 0;
    PickMemberForTransferOut = 0;
    PickMemberForTransferIn = 0;
}

// Also empties CurrentOperator, so afterwards nobody counts as logged in. The list is written out
// by hand, including the six picker flags; a value left out of it would carry over from one test
// to the next.
void ResetAll()
{
    CurrentOperator.clear();
    SelectedKey.clear();
    CurrentReceiptNo.clear();
    CurrentReturnNo.clear();
    OldRecordName.clear();
    CurrentRedemptionBatch.clear();
    EditPendingGiftLine = 0;
    MemberSearchForList = 0;
    PasswordForReturn = 0;
    PickMemberForRedemption = 0;
    PickMemberForStatus = 0;
    PickMemberForCardChange = 0;
    PickMemberForRecharge = 0;
    PickMemberForTransferOut = 0;
    PickMemberForTransferIn = 0;
    RedemptionFromMainPanel = 0;
    RedemptionHistoryOfMember = 0;
    RechargeFromMemberList = 0;
    ReportLossMode = 0;
    StatusFromMemberList = 0;
    CardChangeFromMemberList = 0;
    RechargeHistoryOfMember = 0;
    UnitAddMode = 0;
    LevelAddMode = 0;
    GroupAddMode = 0;
    MemberAddMode = 0;
    CategoryAddMode = 0;
    GiftAddMode = 0;
    PointsRateAddMode = 0;
    VisitPointsAddMode = 0;
    OfferAddMode = 0;
    CustomFieldsFromMemberForm = 0;
    GroupPickMode = 0;
    GoodsAddMode = 0;
    IncomeItemAddMode = 0;
    SupplierAddMode = 0;
    SpecAddMode = 0;
    ReceiptLineEditSaved = 0;
    ReceiptLineAddPicked = 0;
    ReceiptLineEditPicked = 0;
    ReturnLineEditSaved = 0;
    SupplierBillDetailView = 0;
    PaymentFromReceiptManager = 0;
    RefundFromReturnManager = 0;
}

} // namespace zv::share
