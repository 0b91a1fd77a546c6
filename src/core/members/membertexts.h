/*
 * Holds the fixed messages shown when an action on a member is refused, grouped by what stands in
 * the way: the default walk-in customer, the kind of card, its status or its expiry. Being inline,
 * each text is one object shared by every source file that includes it.
 */
#pragma once
#include <QString>

// Refusals that the member list commands and the member picker share.
namespace zv::members::refusals
{

inline const QString WalkInEdit = QStringLiteral("“无卡客户”是系统默认客户，不能被修改！");
inline const QString WalkInDelete = QStringLiteral("“无卡客户”是系统默认客户，不能删除！");
inline const QString WalkInRecharge = QStringLiteral("“无卡客户”是系统默认客户，不能充值！");
inline const QString WalkInStatus = QStringLiteral("“无卡客户”是系统默认客户，不能设置会员的状态！");
inline const QString WalkInCardChange = QStringLiteral("“无卡客户”是系统默认客户，不能换卡或补卡！");
inline const QString WalkInTransfer = QStringLiteral("“无卡客户”是系统默认客户，不能转帐！");
inline const QString WalkInLoss = QStringLiteral("“无卡客户”是系统默认客户，不能挂失！");

inline const QString DiscountRecharge = QStringLiteral("“折扣卡”不能充值！");
inline const QString LostRecharge = QStringLiteral("该会员卡已挂失，不能充值！");
inline const QString StoppedRecharge = QStringLiteral("该会员卡已停用，不能充值！");

// With discount and count cards both refused, stored-value cards are the kind left for transfers.
inline const QString DiscountTransfer = QStringLiteral("“折扣卡”不能转帐！");
inline const QString CountTransfer = QStringLiteral("“计次卡”不能转帐！");

inline const QString ExpiredRedemption = QStringLiteral("该会员已到期，不能进行积分兑换！");
inline const QString UnusableRedemption = QStringLiteral("该会员不可用，不能进行积分兑换！");

} // namespace zv::members::refusals
