#pragma once
#include <QString>

// Values that live for the whole process and cross window boundaries: the
// logged-in operator, texts an opener hands to the dialog it opens, and
// one-byte mode flags. The opener writes a value right before it creates the
// dialog; the dialog reads it when shown or saved. A flag counts as set only
// when it equals 1.
namespace zv::share
{

extern QString CurrentOperator;
extern QString SelectedKey;
extern QString CurrentReceiptNo;
extern QString CurrentReturnNo;
extern QString OldRecordName;
extern QString CurrentRedemptionBatch;

extern quint8 EditPendingGiftLine;
extern quint8 MemberSearchForList;
extern quint8 PasswordForReturn;
extern quint8 PickMemberForRedemption;
extern quint8 PickMemberForStatus;
extern quint8 PickMemberForCardChange;
extern quint8 PickMemberForRecharge;
extern quint8 PickMemberForTransferOut;
extern quint8 PickMemberForTransferIn;
extern quint8 RedemptionFromMainPanel;
extern quint8 RedemptionHistoryOfMember;
extern quint8 RechargeFromMemberList;
extern quint8 ReportLossMode;
extern quint8 StatusFromMemberList;
extern quint8 CardChangeFromMemberList;
extern quint8 RechargeHistoryOfMember;
extern quint8 UnitAddMode;
extern quint8 LevelAddMode;
extern quint8 GroupAddMode;
extern quint8 MemberAddMode;
extern quint8 CategoryAddMode;
extern quint8 GiftAddMode;
extern quint8 PointsRateAddMode;
extern quint8 VisitPointsAddMode;
extern quint8 OfferAddMode;
extern quint8 CustomFieldsFromMemberForm;
extern quint8 GroupPickMode;
extern quint8 GoodsAddMode;
extern quint8 IncomeItemAddMode;
extern quint8 SupplierAddMode;
extern quint8 SpecAddMode;
extern quint8 ReceiptLineEditSaved;
extern quint8 ReceiptLineAddPicked;
extern quint8 ReceiptLineEditPicked;
extern quint8 ReturnLineEditSaved;
extern quint8 SupplierBillDetailView;
extern quint8 PaymentFromReceiptManager;
extern quint8 RefundFromReturnManager;

inline bool isSet(quint8 flag)
{
    return flag == 1;
}

// The member picker clears the six picker flags after a successful pick.
void ClearPickerFlags();
// Every value back to its start (empty texts, zero flags); used by tests.
void ResetAll();

} // namespace zv::share
