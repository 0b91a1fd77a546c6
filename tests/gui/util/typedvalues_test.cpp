// Values a cashier may type into every kind of number box, as the keys let
// them through: each is refused with the box's message or accepted as the
// number it is; a value the program cannot hold is never accepted.
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace typedvalues_test
{

using namespace zv;

namespace
{

class TypedValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(window.get());
        box = new QLineEdit(window.get());
        next = new QLineEdit(window.get());
        layout->addWidget(box);
        layout->addWidget(next);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::unique_ptr<QDialog> window;
    QLineEdit *box = nullptr;
    QLineEdit *next = nullptr;
};

const char *const Values[] = {
    "999999999999999", "9999999999999999999", "-1", "1e20", "NaN", "0.12345678901234567890", "0"};

} // namespace

TEST_F(TypedValues, EveryKindOfBoxRefusesWithItsMessageOrAcceptsTheNumber)
{
    const QString money = inputtexts::NotMoney;
    const QString invalid = inputtexts::NotValid;
    const QString discount = inputtexts::NotDiscount;
    // What the box holds after the value is typed and the box left, and the
    // message shown ("" for none), for each of Values in order.
    struct Outcome {
        QString text;
        QString message;
    };
    struct Case {
        const char *name;
        BoxKind kind;
        std::vector<Outcome> outcomes;
    };
    const QString nines15 = QStringLiteral("999999999999999");
    const QString nines19 = QStringLiteral("9999999999999999999");
    const QString decimals = QStringLiteral("0.12345678901234567890");
    const QString digitsOnly = QStringLiteral("012345678901234567890");
    const std::vector<Case> cases{
        {"Price",
         BoxKind::Price,
         {{nines15, money}, {nines19, money}, {"1", ""}, {"120", ""}, {"0", ""}, {decimals, ""}, {"0", ""}}},
        {"Amount",
         BoxKind::Amount,
         {{nines15, money}, {nines19, money}, {"1", ""}, {"120", ""}, {"", ""}, {decimals, ""}, {"0", ""}}},
        {"SignedAmount",
         BoxKind::SignedAmount,
         {{nines15, money}, {nines19, money}, {"-1", ""}, {"120", ""}, {"", ""}, {decimals, ""}, {"0", ""}}},
        {"Payment",
         BoxKind::Payment,
         {{nines15, money}, {nines19, money}, {"1", ""}, {"120", ""}, {"0.00", ""}, {decimals, ""}, {"0", ""}}},
        {"Discount",
         BoxKind::Discount,
         {{nines15, discount}, {nines19, discount}, {"1", ""}, {"120", ""}, {"1", ""}, {decimals, ""}, {"0", ""}}},
        {"Quantity",
         BoxKind::Quantity,
         {{nines15, invalid}, {nines19, invalid}, {"1", ""}, {"120", ""}, {"1", ""}, {digitsOnly, invalid}, {"1", ""}}},
        {"LineQuantity",
         BoxKind::LineQuantity,
         {{nines15, invalid}, {nines19, invalid}, {"1", ""}, {"120", ""}, {"1", ""}, {digitsOnly, invalid}, {"1", ""}}},
        {"RankingCount",
         BoxKind::RankingCount,
         {{nines15, invalid},
          {nines19, invalid},
          {"1", ""},
          {"120", ""},
          {"10", ""},
          {digitsOnly, invalid},
          {"10", ""}}},
        // Limits and number lengths have no exit check of their own: their
        // saves refuse a value outside their range (see the goods and settings saves).
        {"Limit",
         BoxKind::Limit,
         {{nines15, ""}, {nines19, ""}, {"1", ""}, {"120", ""}, {"0", ""}, {digitsOnly, ""}, {"0", ""}}},
        {"NumberLength",
         BoxKind::NumberLength,
         {{nines15, ""}, {nines19, ""}, {"1", ""}, {"120", ""}, {"1", ""}, {digitsOnly, ""}, {"0", ""}}},
    };
    for (const Case &c : cases) {
        AttachInput(box, c.kind);
        for (size_t i = 0; i < std::size(Values); ++i) {
            SCOPED_TRACE(std::string(c.name) + " typed '" + Values[i] + "'");
            {
                // An empty box is never refused: leaving it only completes it.
                Msg::Recorder quiet;
                box->clear();
                next->setFocus();
                box->setFocus();
                box->clear();
            }
            QTest::keyClicks(box, QString::fromLatin1(Values[i]));
            Msg::Recorder rec;
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(box->text(), c.outcomes[i].text);
            if (c.outcomes[i].message.isEmpty()) {
                EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(next->hasFocus());
            } else {
                EXPECT_EQ(rec.texts(), QStringList{c.outcomes[i].message});
                EXPECT_TRUE(box->hasFocus());
            }
        }
    }
}

} // namespace typedvalues_test
