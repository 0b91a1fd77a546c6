// A form laid out a page at a time: a long list is never one document, and
// no line is lost or repeated where one page ends and the next begins.
#include "core/util/errors.h"
#include "gui/util/report.h"
#include "gui/util/reportpages.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <atomic>

namespace reportpages_test
{

using namespace zv;

namespace
{

// A list of a title, a table with its heading row, one row per line, a
// total row, and a closing paragraph.
const QString ListForm =
    QStringLiteral("<html><body><p align=\"center\" style=\"font-size:18pt\">单据一览</p>"
                   "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                   "<thead><tr><th>单号</th><th>会员姓名</th><th>金额</th><th>备注</th></tr></thead>"
                   "<tr id=\"Band_lines\"><td>[no]</td><td>[name]</td><td align=\"right\">[je]</td><td>[bz]</td></tr>"
                   "<tr><td>合计</td><td id=\"Meo_count\"></td><td align=\"right\" id=\"Meo_sum\"></td><td></td></tr>"
                   "</table><p>打印时间：<span id=\"Meo_time\"></span></p></body></html>");

QString number(qsizetype i)
{
    return QStringLiteral("XF%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Lines made on demand, as a list read by key gives them; counts what was read.
class CountedLines : public ReportLines
{
public:
    explicit CountedLines(qsizetype count) : m_count(count) {}
    qsizetype count() const override { return m_count; }
    QList<QMap<QString, QString>> read(qsizetype from, qsizetype n) override
    {
        QList<QMap<QString, QString>> lines;
        for (qsizetype i = from; i < std::min(m_count, from + n); ++i) {
            // Every thirteenth line has a remark that takes several lines of its cell.
            const QString remark =
                i % 13 == 0 ? QStringLiteral("顾客要求分开包装，并在下次来店时一并取走赠品和发票，").repeated(3)
                            : QString();
            lines.append({{QStringLiteral("no"), number(i)},
                          {QStringLiteral("name"), QStringLiteral("张三")},
                          {QStringLiteral("je"), QStringLiteral("%1.00").arg(i % 1000)},
                          {QStringLiteral("bz"), remark}});
            furthest = std::max(furthest, i + 1);
        }
        return lines;
    }
    void release() override { ++releases; }

    qsizetype furthest = 0; // one past the last line read
    int releases = 0;

private:
    qsizetype m_count;
};

ReportTemplate listForm(const std::shared_ptr<ReportLines> &lines)
{
    ReportTemplate form = ReportTemplate::fromHtml(ListForm);
    form.setLineSource(QStringLiteral("Band_lines"), lines);
    form.setText(QStringLiteral("Meo_count"), QString::number(lines->count()));
    form.setText(QStringLiteral("Meo_sum"), QStringLiteral("99999999.00"));
    form.setText(QStringLiteral("Meo_time"), QStringLiteral("2024-03-10 20:05:30"));
    return form;
}

} // namespace

TEST(ReportPages, ALongListShowsItsFirstPageHavingReadOnlyItsFirstLines)
{
    const auto lines = std::make_shared<CountedLines>(200000);
    {
        ReportPages pages(listForm(lines));
        ASSERT_TRUE(pages.layOutNext());
        EXPECT_EQ(pages.pageCount(), 1);
        EXPECT_FALSE(pages.isComplete());
        EXPECT_LT(lines->furthest, 5000);
        const QStringList first = pages.pageTexts(0);
        EXPECT_TRUE(first.contains(QStringLiteral("单据一览")));
        EXPECT_TRUE(first.contains(number(0)));
        EXPECT_FALSE(first.contains(QStringLiteral("合计")));
        EXPECT_EQ(pages.linesLaidOut(), first.count(QStringLiteral("张三")));
    }
    // The source's reading ends where the pages end.
    EXPECT_EQ(lines->releases, 1);
}

TEST(ReportPages, EveryLineIsOnOnePageInOrderUnderTheHeadingRow)
{
    const qsizetype count = 700;
    ReportPages pages(listForm(std::make_shared<CountedLines>(count)));
    while (pages.layOutNext()) {
    }
    ASSERT_TRUE(pages.isComplete());
    EXPECT_EQ(pages.linesLaidOut(), count);
    ASSERT_GT(pages.pageCount(), 10);

    qsizetype next = 0;
    for (int p = 0; p < pages.pageCount(); ++p) {
        const QStringList texts = pages.pageTexts(p);
        const bool last = p == pages.pageCount() - 1;
        EXPECT_EQ(texts.contains(QStringLiteral("单据一览")), p == 0) << "page " << p;
        EXPECT_EQ(texts.contains(QStringLiteral("合计")), last) << "page " << p;
        EXPECT_EQ(texts.contains(QStringLiteral("打印时间：2024-03-10 20:05:30")), last) << "page " << p;
        // Each page below the first begins with the table's heading row.
        if (p > 0) {
            EXPECT_EQ(texts.mid(0, 4), (QStringList{"单号", "会员姓名", "金额", "备注"})) << "page " << p;
        }
        for (const QString &t : texts) {
            if (!t.startsWith(QStringLiteral("XF")))
                continue;
            EXPECT_EQ(t, number(next)) << "page " << p;
            next = t.mid(2).toLongLong() + 1;
        }
    }
    EXPECT_EQ(next, count);
}

TEST(ReportPages, AShortFormIsOneDocumentAndPrints)
{
    ReportTemplate form = ReportTemplate::fromHtml(ListForm);
    form.setLines(QStringLiteral("Band_lines"), {{{QStringLiteral("no"), QStringLiteral("XF1")},
                                                  {QStringLiteral("name"), QStringLiteral("O'Neil <b>")}}});
    ReportPages pages(form);
    ASSERT_TRUE(pages.layOutNext());
    EXPECT_FALSE(pages.layOutNext());
    EXPECT_EQ(pages.pageCount(), 1);
    QStringList whole;
    const auto doc = form.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (!b.text().trimmed().isEmpty())
            whole << b.text();
    EXPECT_EQ(pages.pageTexts(0), whole);

    // Printed, each page is a page of the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    {
        QPdfWriter pdf(file);
        listForm(std::make_shared<CountedLines>(120)).print(pdf);
    }
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    ReportPages again(listForm(std::make_shared<CountedLines>(120)));
    while (again.layOutNext()) {
    }
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), again.pageCount());
}

TEST(ReportPages, LinesThatCannotBeReadAreReported)
{
    class Broken : public ReportLines
    {
    public:
        qsizetype count() const override { return 10; }
        QList<QMap<QString, QString>> read(qsizetype, qsizetype) override { throw DbError(QStringLiteral("磁盘已满")); }
    };
    ReportPages pages(listForm(std::make_shared<Broken>()));
    EXPECT_THROW(pages.layOutNext(), DbError);
    EXPECT_EQ(pages.pageCount(), 0);
}

} // namespace reportpages_test
