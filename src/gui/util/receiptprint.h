#pragma once
#include "core/util/receipt.h"

#include <QString>

namespace zv
{

// "开钱箱指令发送成功！"
QString DrawerSentText();
// "未能打开" + port + "端口，钱箱打开失败！"
QString DrawerPortFailureText(const QString &port);

// Kicks the cash drawer with the stored port, baud rate and command and
// reports a failure ("提醒", warning icon); a failure never stops the caller.
// announceSerialSuccess: the recharge window's End key also confirms a serial send.
void OpenCashDrawer(bool announceSerialSuccess = false);

// Prints a plain-text receipt to the stored port, then kicks the drawer when
// drawerAfter is set and the settings ask for it (ismoneybox). A port that
// cannot be written throws PortError before any drawer kick, for the caller's
// transaction to roll back and show.
void PrintReceipt(const ReceiptContent &content, bool drawerAfter);

} // namespace zv
