/*
 * Prints receipts and kicks the cash drawer over the program's connection. A drawer failure ends
 * in a message box, whereas a printing failure passes through PrintReceipt before the drawer is
 * touched. The settings that the printing returns decide whether the kick follows.
 */
#include "gui/util/receiptprint.h"

#include "core/util/drawer.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv
{
QString DrawerSentText()
{
    return QStringLiteral("开钱箱指令发送成功！");
}

QString DrawerPortFailureText(const QString &port)
{
    return QStringLiteral("未能打开") + port + QStringLiteral("端口，钱箱打开失败！");
}

void OpenCashDrawer(bool announceSerialSuccess)
{
    DrawerKick kick;
    try {
        kick = KickCashDrawer(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The serial case returns on its own, so only the other kind of port reaches the message that
    // names it.
    if (kick.serial) {
        if (!kick.sent)
            Msg::warning(QStringLiteral("未能打开串口，钱箱打开失败！"), texts::CaptionRemind);
        else if (announceSerialSuccess)
            Msg::information(DrawerSentText(), texts::CaptionRemind);
        return;
    }
    if (!kick.sent)
        Msg::warning(DrawerPortFailureText(kick.port), texts::CaptionRemind);
}

void PrintReceipt(const ReceiptContent &content, bool drawerAfter)
{
    const BaseSet used = PrintReceiptText(DM->ADOC1(), content);
    if (drawerAfter && used.ismoneybox)
        OpenCashDrawer();
}

} // namespace zv
