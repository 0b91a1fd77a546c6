#pragma once
#include <QString>

// Texts that several parts of the program show or store; each stands here once.
namespace zv::texts
{

inline const QString AppTitle = QStringLiteral("Zelvan会员管理系统 V2.1 单机版");
inline const QString Administrator = QStringLiteral("系统管理员");
inline const QString NoRight = QStringLiteral("对不起，您没有这个权限！");
// The captions of most message boxes: a hint, a reminder of a rule, an error.
inline const QString CaptionHint = QStringLiteral("提示");
inline const QString CaptionRemind = QStringLiteral("提醒");
inline const QString CaptionError = QStringLiteral("错误");
// The caption of a name refused because another record has it.
inline const QString CaptionDuplicate = QStringLiteral("重复");
inline const QString ExitQuestion = QStringLiteral("确定要退出Zelvan会员管理系统 单机版吗？");
inline const QString LogExit = QStringLiteral("退出系统");
inline const QString LogLogin = QStringLiteral("登陆系统");
inline const QString WalkInCard = QStringLiteral("0000");
inline const QString WalkInName = QStringLiteral("无卡客户");
inline const QString RootMemberGroup = QStringLiteral("会员分组");
inline const QString RootCategory = QStringLiteral("所有类别");
inline const QString NoOffer = QStringLiteral("不优惠");
inline const QString CardFeeItem = QStringLiteral("会员卡工本费");
inline const QString Income = QStringLiteral("收入");
inline const QString Expense = QStringLiteral("支出");
// The delivered administrator password, also named by the login hints.
inline const QString InitialAdminPassword = QStringLiteral("888");
// A number box left holding no valid number.
inline const QString NotMoney = QStringLiteral("输入的不是货币型数据！请检查。");
inline const QString NotValid = QStringLiteral("输入的数据不合法！请检查。");
// BackPath of a settings row whose backup folder was never chosen.
inline const QString BackPathPlaceholder = QStringLiteral("000");

} // namespace zv::texts
