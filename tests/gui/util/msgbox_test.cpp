#include "util/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zv;

namespace
{

struct SeenBox {
    QString caption;
    QString text;
    QStringList buttons;
    QString defaultButton;
};

// Shows a real box; once it is up, records what it shows and presses the button captioned press.
SeenBox showAndPress(const std::function<Msg::Button()> &open, const QString &press, Msg::Button *answer)
{
    SeenBox seen;
    QTimer::singleShot(0, [&] {
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible())
                box = m;
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == press)
                b->click();
    });
    *answer = open();
    return seen;
}

} // namespace

TEST(MessageBoxes, SystemBoxesCarryChineseButtonsAndTheirDefault)
{
    Msg::Button answer = Msg::Button::Ok;
    SeenBox q = showAndPress(
        [] { return Msg::question(QStringLiteral("确实要删除吗？"), QStringLiteral("提示"), Msg::Button::No); },
        QStringLiteral("是(&Y)"), &answer);
    EXPECT_EQ(q.caption, QStringLiteral("提示"));
    EXPECT_EQ(q.text, QStringLiteral("确实要删除吗？"));
    EXPECT_TRUE(q.buttons.contains(QStringLiteral("是(&Y)")));
    EXPECT_TRUE(q.buttons.contains(QStringLiteral("否(&N)")));
    EXPECT_EQ(q.defaultButton, QStringLiteral("否(&N)"));
    EXPECT_EQ(answer, Msg::Button::Yes);

    SeenBox info = showAndPress(
        [] {
            Msg::information(QStringLiteral("保存成功！"));
            return Msg::Button::Ok;
        },
        QStringLiteral("确定"), &answer);
    EXPECT_EQ(info.buttons, QStringList{QStringLiteral("确定")});
}

TEST(MessageBoxes, FrameworkWarningKeepsItsEnglishCaptionAndButton)
{
    Msg::Button answer = Msg::Button::Yes;
    SeenBox w = showAndPress(
        [] {
            Msg::frameworkWarning(QStringLiteral("密码错误，请重新输入！"));
            return Msg::Button::Ok;
        },
        QStringLiteral("OK"), &answer);
    EXPECT_EQ(w.caption, QStringLiteral("Warning"));
    EXPECT_EQ(w.buttons, QStringList{QStringLiteral("OK")});
}
