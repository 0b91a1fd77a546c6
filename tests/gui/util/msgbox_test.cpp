/*
 * Opens real message boxes, reads back what they show, and checks how errors are worded and long
 * texts broken into lines. A message box blocks its caller, so showAndPress sets a timer first; it
 * fires in the box's own event loop, fills a SeenBox and presses a button, which lets the call
 * return. The error test uses a Msg::Recorder instead and has no button to press.
 */
#include "core/util/errors.h"
#include "gui/util/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace msgbox_test
{

using namespace zv;

namespace
{

struct SeenBox {
    QString caption;
    QString text;
    QStringList buttons;
    // Empty when the box has no default button.
    QString defaultButton;
    QSize size;        // of the box as shown
    QString shownText; // as its label shows it
    QSize labelSize;
};

// Shows a real box; once it is up, records what it shows and presses the button captioned press.
SeenBox showAndPress(const std::function<Msg::Button()> &open, const QString &press, Msg::Button *answer)
{
    SeenBox seen;
    // Has to be set before open(), which does not return until the box is closed. Capturing seen
    // by reference works because the timer fires during that call.
    QTimer::singleShot(0, [&] {
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible())
                box = m;
        // Leaves only this lambda, not showAndPress.
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.size = box->size();
        // The object name Qt gives the label holding the text; without such a label both fields
        // stay empty.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.shownText = label->text();
            seen.labelSize = label->size();
        }
        // Compares the whole caption, mnemonic included, as in 是(&Y). A caption that matches no
        // button leaves the box open and open() waiting.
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
    // Starts as a value the press does not give, so Yes at the end must have come from the box.
    Msg::Button answer = Msg::Button::Ok;
    SeenBox q = showAndPress(
        [] { return Msg::question(QStringLiteral("确实要删除吗？"), QStringLiteral("提示"), Msg::Button::No); },
        QStringLiteral("是(&Y)"), &answer);
    EXPECT_EQ(q.caption, QStringLiteral("提示"));
    EXPECT_EQ(q.text, QStringLiteral("确实要删除吗？"));
    // Looked up one by one because Qt orders the buttons by platform style.
    EXPECT_TRUE(q.buttons.contains(QStringLiteral("是(&Y)")));
    EXPECT_TRUE(q.buttons.contains(QStringLiteral("否(&N)")));
    EXPECT_EQ(q.defaultButton, QStringLiteral("否(&N)"));
    EXPECT_EQ(answer, Msg::Button::Yes);

    SeenBox info = showAndPress(
        [] {
            // The wrapper returns Ok only to fit the signature, so answer tells nothing here and
            // only the buttons are checked.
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

TEST(MessageBoxes, LongTextsWrapWithinABoundedWidthShortOnesStayAsTheyAre)
{
    // 16 characters ten times make 160, cut to 159, with no blank at which a line could break.
    const QString longName = QStringLiteral("ShopOperator2024").repeated(10).left(159);
    ASSERT_EQ(longName.size(), 159);
    struct Case {
        const char *what;
        QString text;
    };
    // Mostly texts without blanks, where ordinary word wrapping finds few places to break.
    const Case cases[] = {
        {"a name of 159 letters and digits", QStringLiteral("确实要删除操作员“%1”吗？").arg(longName)},
        {"a long path", QStringLiteral("数据已导出到：/home/shop/") + QStringLiteral("Documents_").repeated(12) +
                            QStringLiteral("/系统日志.xlsx")},
        {"long Chinese", QStringLiteral("会员卡余额不足，请先充值后再消费。").repeated(8)},
        {"a long number", QStringLiteral("1234567890").repeated(16)},
    };
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    // The smaller of 520 and two thirds of the screen: a 1920 wide screen gives 520, a 720 wide
    // one gives 480.
    const int bound = std::min(520, screenWidth * 2 / 3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Msg::Button answer = Msg::Button::Ok;
        const SeenBox seen = showAndPress([&] { return Msg::question(c.text); }, QStringLiteral("否(&N)"), &answer);
        EXPECT_EQ(answer, Msg::Button::No);
        EXPECT_LE(seen.size.width(), bound);
        // Every character is still shown, over several lines.
        QString shown = seen.shownText;
        // Zero-width spaces only mark places where a line may break, so they go before the
        // comparison.
        shown.remove(QChar(0x200B));
        shown.remove(QLatin1Char('\n')); // breaks after clauses
        EXPECT_EQ(shown, c.text);
        // The height of three lines of text or more, so the label really wrapped and did not
        // merely cut the text off.
        EXPECT_GE(seen.labelSize.height(), 3 * QFontMetrics(QApplication::font()).lineSpacing());
    }

    // A short text is shown exactly as given, on one line, in a narrow box.
    Msg::Button answer = Msg::Button::Ok;
    const SeenBox shortBox = showAndPress(
        [] {
            Msg::information(QStringLiteral("保存成功！"));
            return Msg::Button::Ok;
        },
        QStringLiteral("确定"), &answer);
    // Compared without removing anything, so a short text must carry no break marks either.
    EXPECT_EQ(shortBox.shownText, QStringLiteral("保存成功！"));
    EXPECT_LT(shortBox.labelSize.height(), 2 * QFontMetrics(QApplication::font()).lineSpacing());
    EXPECT_LE(shortBox.size.width(), bound);
}

// A failure told in the shop's words shows the system's own words below it,
// as a detail; one without a detail shows its text alone.
TEST(MessageBoxes, AnErrorShowsItsDetailBelowTheSentence)
{
    struct Case {
        const char *what;
        // A function, because the exception has to be thrown inside the try block below.
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {"database",
         [] { throw DbError(QStringLiteral("磁盘空间已满。"), QStringLiteral("database or disk is full")); },
         QStringLiteral("磁盘空间已满。\n\n详细信息：database or disk is full")},
        {"port",
         [] { throw UserError(QStringLiteral("无法打开LPT1端口。"), QStringLiteral("No such file or directory")); },
         QStringLiteral("无法打开LPT1端口。\n\n详细信息：No such file or directory")},
        {"driver text only", [] { throw DbError(QStringLiteral("UNIQUE constraint failed: xfxx.xfid")); },
         QStringLiteral("UNIQUE constraint failed: xfxx.xfid")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so the one message counted below belongs to this case.
        Msg::Recorder rec;
        try {
            // Caught by reference to the base class, which keeps the real type and with it the
            // detail.
            c.fail();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown().first().text, c.shown);
        EXPECT_EQ(rec.shown().first().caption, QStringLiteral("错误"));
        EXPECT_EQ(rec.shown().first().icon, Msg::Icon::Error);
    }
}

TEST(MessageBoxes, ALongQuestionBreaksAfterItsClausesNeverInsideAWord)
{
    const QString question = QStringLiteral("确实要删除会员卡号为【A0000000001】的会员资料吗？删除后该会员的消费、充值"
                                            "和积分兑换记录也将一并删除，且不能恢复，是否确认？");
    const QFontMetrics metrics(QApplication::font());
    // Half of what the question needs on one line, so it has to break at least once whatever the
    // font.
    const int width = metrics.horizontalAdvance(question) / 2;
    const QStringList lines = Msg::clauseLines(question, metrics, width).split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    // Joining the lines with nothing between them gives the question back, so breaks are added and
    // no character is lost or replaced.
    EXPECT_EQ(lines.join(QString()), question);
    for (const QString &line : lines) {
        // Each line must fit and also end in punctuation; a break inside a clause would fail the
        // second check.
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_TRUE(QStringLiteral("，。！？；：、").contains(line.back())) << line.toStdString();
    }
    // A text that fits stays one line.
    EXPECT_EQ(Msg::clauseLines(QStringLiteral("保存成功！"), metrics, width), QStringLiteral("保存成功！"));

    // The real box shows it so.
    Msg::Button answer = Msg::Button::Ok;
    const SeenBox seen = showAndPress([&] { return Msg::question(question); }, QStringLiteral("是(&Y)"), &answer);
    EXPECT_EQ(answer, Msg::Button::Yes);
    QString shown = seen.shownText;
    // The line breaks stay in this time, as they are what is being checked.
    shown.remove(QChar(0x200B));
    EXPECT_TRUE(shown.contains(QLatin1Char('\n')));
    // Font and screen decide where the last break falls: right before 是否确认？, or earlier, with that
    // clause following its comma on the same line.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\n是否确认？")) || shown.endsWith(QStringLiteral("，是否确认？")));
    EXPECT_FALSE(shown.contains(QStringLiteral("确\n认")));
}

} // namespace msgbox_test
