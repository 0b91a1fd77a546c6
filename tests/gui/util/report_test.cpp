/*
 * Fills an HTML report template by object name and checks the result as plain text, as a PDF and
 * in the preview dialog. Single fields are set with setText and repeating rows with setLines,
 * after which document() gives the finished form. The helpers positions and inOrder compare the
 * texts by their order, so the checks do not depend on the exact layout.
 */
#include "core/util/errors.h"
#include "gui/util/modal.h"
#include "gui/util/report.h"
#include "gui/util/reportpreview.h"

#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace report_test
{

using namespace zv;

namespace
{

const QString Sample = QStringLiteral(":/test-reports/sample.html");

// One row for setLines: each key names the mark in the line row that its value replaces.
QMap<QString, QString> line(const QString &spmc, const QString &sl, const QString &je)
{
    return {{QStringLiteral("spmc"), spmc}, {QStringLiteral("sl"), sl}, {QStringLiteral("JE"), je}};
}

// Where each text is found, each searched after the one before; -1 for a missing one.
QList<qsizetype> positions(const QString &text, const QStringList &parts)
{
    QList<qsizetype> out;
    // Each search starts behind the previous hit, so repeated texts are told apart: in "a 2 2" the
    // parts "2" and "2" give 2 and 4. A missing part leaves the start where it was, and the later
    // parts are still looked for.
    qsizetype from = 0;
    for (const QString &p : parts) {
        const qsizetype at = text.indexOf(p, from);
        out << at;
        from = at < 0 ? from : at + p.size();
    }
    return out;
}

// True if no text is missing and each one starts after the one before; an empty list counts as in
// order.
bool inOrder(const QList<qsizetype> &pos)
{
    for (int i = 0; i < pos.size(); ++i)
        if (pos[i] < 0 || (i > 0 && pos[i] <= pos[i - 1]))
            return false;
    return true;
}

} // namespace

TEST(ReportTemplate, FindsNamedObjectsAndLineTables)
{
    ReportTemplate t(Sample);
    // Names keep the spelling of the template, mixed case included, while look-ups ignore case.
    EXPECT_EQ(t.objectNames(),
              (QStringList{"Meo_title", "Meo_djh", "MEO_RQ", "meo_hyxm", "Meo_hykh", "Meo_total", "Meo_bz"}));
    EXPECT_EQ(t.bandNames(), QStringList{QStringLiteral("Band_lines")});
    EXPECT_TRUE(t.hasObject(QStringLiteral("meo_RQ")));
    EXPECT_FALSE(t.hasObject(QStringLiteral("Meo_none")));
    EXPECT_EQ(t.text(QStringLiteral("Meo_djh")), QStringLiteral("XF000000000000"));
}

TEST(ReportTemplate, FilledFormReadsBackAsText)
{
    ReportTemplate t(Sample);
    EXPECT_TRUE(t.setText(QStringLiteral("Meo_DJH"), QStringLiteral("XF202403010001")));
    EXPECT_TRUE(t.setText(QStringLiteral("Meo_rq"), QStringLiteral("2024-03-01")));
    // Looks like markup but has to come out character for character, so the value must not be
    // parsed as HTML.
    EXPECT_TRUE(t.setText(QStringLiteral("Meo_hyxm"), QStringLiteral("O'Neil <b>&amp;</b>")));
    EXPECT_TRUE(t.setText(QStringLiteral("Meo_hykh"), QStringLiteral("000123")));
    EXPECT_TRUE(t.setText(QStringLiteral("Meo_total"), QStringLiteral("37.50")));
    EXPECT_TRUE(t.setText(QStringLiteral("Meo_bz"), QStringLiteral("第一行\n第二行")));
    EXPECT_FALSE(t.setText(QStringLiteral("Meo_nothing"), QStringLiteral("x")));
    // Two maps make two copies of the template's line row. The name "[sl] 50%_" looks like a mark
    // itself; if filled-in values were scanned again, its [sl] would turn into the quantity 1.
    EXPECT_TRUE(t.setLines(QStringLiteral("band_LINES"),
                           {line(QStringLiteral("可乐"), QStringLiteral("2"), QStringLiteral("6.00")),
                            line(QStringLiteral("[sl] 50%_"), QStringLiteral("1"), QStringLiteral("31.50"))}));
    EXPECT_FALSE(t.setLines(QStringLiteral("Band_none"), {}));
    EXPECT_EQ(t.text(QStringLiteral("meo_hyxm")), QStringLiteral("O'Neil <b>&amp;</b>"));

    const QString text = t.document()->toPlainText();
    EXPECT_TRUE(
        inOrder(positions(text, {"消费单", "XF202403010001", "2024-03-01", "O'Neil <b>&amp;</b>", "000123", "可乐", "2",
                                 "6.00", "[sl] 50%_", "31.50", "合计", "37.50", "第一行", "第二行"})))
        << text.toStdString();
    // Design texts and marks are gone.
    EXPECT_FALSE(text.contains(QStringLiteral("XF000000000000")));
    EXPECT_FALSE(text.contains(QStringLiteral("[spmc]")));
    EXPECT_FALSE(text.contains(QStringLiteral("[hykh]")));
    EXPECT_FALSE(text.contains(QStringLiteral("0.00\n"))) << "design total left";
    // The line break in the remark must survive, so the two parts may not run together.
    EXPECT_FALSE(text.contains(QStringLiteral("第一行第二行")));
    EXPECT_EQ(text.count(QStringLiteral("可乐")), 1);
}

TEST(ReportTemplate, AFormWithoutLinesDropsTheLineRow)
{
    // setLines is not called at all here, and the row with its marks must still not appear in the
    // document.
    ReportTemplate t(Sample);
    const QString text = t.document()->toPlainText();
    EXPECT_FALSE(text.contains(QStringLiteral("[spmc]")));
    EXPECT_TRUE(text.contains(QStringLiteral("合计")));
    // Objects that were not filled keep their design text.
    EXPECT_TRUE(text.contains(QStringLiteral("XF000000000000")));
}

TEST(ReportTemplate, PrintsAndPreviews)
{
    ReportTemplate t(Sample);
    t.setText(QStringLiteral("Meo_djh"), QStringLiteral("XF202403010001"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form.pdf"));
    {
        // The writer lives in its own block because the PDF is complete only once it is destroyed,
        // and the file is read right after.
        QPdfWriter pdf(file);
        t.print(pdf);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");

    ModalScript script;
    // Stays -1 if the dialog that opens is not a ReportPreview.
    int pages = -1;
    script.next([&](QDialog &dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog)) {
            // Pages are laid out while events are handled, so the count is final only after the
            // signal reports completion.
            QEventLoop laidOut;
            QObject::connect(preview, &ReportPreview::pagesLaidOut, &laidOut, [&](int, bool complete) {
                if (complete)
                    laidOut.quit();
            });
            // Ends the wait after ten seconds, so a layout that never completes fails the page
            // check instead of hanging the test.
            QTimer::singleShot(10000, &laidOut, &QEventLoop::quit);
            // If the layout is already complete, the signal has passed and waiting for it would
            // just run into the timeout.
            if (!preview->isLaidOut())
                laidOut.exec();
            pages = preview->pageCount();
        }
    });
    t.preview(nullptr, QStringLiteral("消费单"));
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("ReportPreview")});
    EXPECT_EQ(pages, 1);
}

TEST(ReportTemplate, AMissingTemplateIsReported)
{
    EXPECT_THROW(ReportTemplate(QStringLiteral(":/test-reports/none.html")), UserError);
    ReportTemplate t =
        ReportTemplate::fromHtml(QStringLiteral("<p><span id=\"Meo_a\">x</span> <b id=\"Meo_b\">y</b></p>"));
    t.setText(QStringLiteral("MEO_B"), QStringLiteral("z"));
    // The object that was not set keeps its x, and the space between the two elements is kept.
    EXPECT_EQ(t.document()->toPlainText(), QStringLiteral("x z"));
}

} // namespace report_test
