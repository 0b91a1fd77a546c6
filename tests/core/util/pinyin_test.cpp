#include "core/util/pinyin.h"

#include "core/util/gbk.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pinyin_test
{

using namespace zv;

namespace
{

struct Case {
    const char *input; // UTF-8
    int mode;
    const char *expected;
};

void expectCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.input) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(GetPinyinCode(QString::fromUtf8(c.input), c.mode), QString::fromUtf8(c.expected));
    }
}

} // namespace

TEST(Pinyin, InitialsOfNames)
{
    expectCases({
        {"张三", 3, "ZS"},
        {"王小明", 3, "WXM"},
        {"", 3, ""},
        // simplified and traditional forms read alike
        {"刘德华", 3, "LDH"},
        {"劉德華", 3, "LDH"},
        {"會員", 3, "HY"},
        {"澱", 3, "D"},
        {"淀粉", 3, "DF"},
        {"〇", 3, "L"},
    });
}

TEST(Pinyin, CommonCharactersReadTheirStandardReading)
{
    // Readings met only in dictionaries must not win over the standard one:
    // the delivered walk-in member's initials are WKKH.
    expectCases({
        {"无卡客户", 3, "WKKH"},
        {"石头", 3, "ST"},
        {"区域", 3, "QY"},
        {"朴素", 3, "PS"},
        {"吖", 3, "A"},
        {"长", 3, "C"},
    });
}

TEST(Pinyin, AsciiKeptAsTypedAndBlanks)
{
    expectCases({
        {"VIP会员", 3, "VIPHY"},
        {"a张", 3, "aZ"},
        {"O'Brien张", 3, "O'BrienZ"},
        {"100%纯棉_T恤", 3, "100%CM_TX"},
        {"李 小明", 3, "L XM"},
        {"  张三  ", 3, "ZS"},
        {"\t张三\r\n", 3, "ZS"},
        {"   ", 3, ""},
        // an ideographic space is not in the table: it vanishes, the ASCII blank stays
        {"张\u3000三 四", 3, "ZS S"},
    });
}

TEST(Pinyin, FullWidthDigitsLettersAndPunctuation)
{
    expectCases({
        {"Ａ１", 3, "A1"},
        {"１２３", 3, "123"},
        {"ＶＩＰ会员", 3, "VIPHY"},
        {"（张三）", 3, "(ZS)"},
        // full-width small letters are not in the table
        {"ａｂ张", 3, "Z"},
        {"Ａ１", 1, "A1"},
        {"Ａ１", 2, "A1"},
        {"张。三", 3, "Z。S"},
    });
}

TEST(Pinyin, CharactersOutsideTheTableContributeNothing)
{
    expectCases({
        {"张😀三", 3, "ZS"}, // outside GBK, a surrogate pair
        {"张\U00020000三", 3, "ZS"},
        {"한국张", 3, "Z"}, // Hangul
        {"αβ张", 3, "Z"},   // Greek of GBK, not a Chinese character
        {"é张", 3, "Z"},
        {"😀", 3, ""},
    });
    // A lone surrogate is no character either.
    QString broken = QStringLiteral("张");
    broken.append(QChar(0xD800));
    broken.append(QStringLiteral("三"));
    EXPECT_EQ(GetPinyinCode(broken), QStringLiteral("ZS"));
}

TEST(Pinyin, TheFourFields)
{
    expectCases({
        {"张", 1, "ZHANG"},
        {"张", 2, "XT"},
        {"张", 3, "Z"},
        {"张", 4, "X"},
        {"淀", 2, "IPGH"},
        {"吖", 2, "KUH"},
        {"长", 2, "TA"},
        {"吕", 1, "LV"},
        {"张三", 1, "ZHANGSAN"},
        {"李 明", 4, "S J"},
        // modes outside 1..4 convert nothing but ASCII
        {"a张", 0, "a"},
        {"a张", 5, "a"},
    });
}

TEST(Pinyin, CharacterWithTwoReadingsTakesTheFirstLine)
{
    // The lines stand in pinyin order, so the alphabetically first reading wins.
    expectCases({
        {"长", 1, "CHANG"},
        {"行", 1, "HANG"},
        {"乐", 1, "LE"},
        {"乐", 3, "L"},
        {"重", 3, "C"},
    });
    EXPECT_EQ(LookupPinyinField(U'乐', 1), QStringLiteral("LE"));
    EXPECT_EQ(LookupPinyinField(U'乐', 7), QString());
    EXPECT_EQ(LookupPinyinField(U'😀', 3), QString());
}

TEST(Pinyin, EveryGb2312CharacterHasAnInitial)
{
    const QRegularExpression letter(QStringLiteral("^[A-Z]$"));
    QStringList missing;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA)
                continue; // unassigned in GB 2312
            const QString ch = fromGbk(QByteArray(1, char(lead)) + char(trail));
            ASSERT_EQ(ch.size(), 1) << lead << " " << trail;
            if (!letter.match(GetPinyinCode(ch)).hasMatch())
                missing << ch;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QString()).toStdString();
}

// Tables written by hand show the look-up rules apart from the shipped data.
class PinyinTableRules : public ::testing::Test
{
protected:
    static PinyinTable table(const QStringList &lines)
    {
        return PinyinTable::fromGbk(toGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    static QString notFound() { return QStringLiteral("    ① ② ③ ④ "); }
};

TEST_F(PinyinTableRules, FirstMatchingLineWins)
{
    const PinyinTable t = table({QStringLiteral("长長①CHANG②TA③C④T"), QStringLiteral("长長①ZHANG②TA③Z④T"), notFound()});
    EXPECT_EQ(t.lineCount(), 3);
    EXPECT_EQ(t.convert(QStringLiteral("长"), 3), QStringLiteral("C"));
    EXPECT_EQ(t.convert(QStringLiteral("長"), 1), QStringLiteral("CHANG"));
    EXPECT_EQ(t.convert(QStringLiteral("张"), 3), QString());
}

TEST_F(PinyinTableRules, TraditionalColumnFindsCharactersWithoutALineOfTheirOwn)
{
    const PinyinTable t =
        table({QStringLiteral("干乾①GAN②FGGH③G④F"), QStringLiteral("淀澱①DIAN②IPGH③D④I"), notFound()});
    EXPECT_EQ(t.convert(QStringLiteral("澱"), 3), QStringLiteral("D"));
    EXPECT_EQ(t.convert(QStringLiteral("乾"), 3), QStringLiteral("G"));
}

TEST_F(PinyinTableRules, OwnLineBeatsAnEarlierTraditionalColumn)
{
    // 乾 is listed as a traditional form of 干 before its own line: a name
    // with 乾 must still read Q.
    const PinyinTable t = table({QStringLiteral("干乾①GAN②FGGH③G④F"), QStringLiteral("乾乾①QIAN②FJT③Q④F"), notFound()});
    EXPECT_EQ(t.convert(QStringLiteral("乾隆"), 3), QStringLiteral("Q"));
    EXPECT_EQ(t.convert(QStringLiteral("干"), 3), QStringLiteral("G"));
}

TEST_F(PinyinTableRules, FieldsAreTrimmedAndOddLinesIgnored)
{
    const PinyinTable t = table({
        QStringLiteral("no markers at all"),
        QStringLiteral("张张① ZHANG ② XT ③ Z ④ X "),
        QStringLiteral("AAAA①A②A③A④A"), // ASCII lines are never consulted
        notFound(),
    });
    EXPECT_EQ(t.lineCount(), 3);
    EXPECT_EQ(t.convert(QStringLiteral("张"), 1), QStringLiteral("ZHANG"));
    EXPECT_EQ(t.convert(QStringLiteral("张"), 4), QStringLiteral("X"));
    EXPECT_EQ(t.convert(QStringLiteral("A张"), 3), QStringLiteral("AZ"));
    // LF-only line ends read the same
    const PinyinTable lf = PinyinTable::fromGbk(toGbk(QStringLiteral("张张①ZHANG②XT③Z④X\n")));
    EXPECT_EQ(lf.convert(QStringLiteral("张"), 3), QStringLiteral("Z"));
}

TEST_F(PinyinTableRules, EmptyTableConvertsOnlyAscii)
{
    const PinyinTable t = PinyinTable::fromGbk(QByteArray());
    EXPECT_EQ(t.lineCount(), 0);
    EXPECT_EQ(t.convert(QStringLiteral(" VIP会员 "), 3), QStringLiteral("VIP"));
}

} // namespace pinyin_test
