#pragma once
// The rules a printed page shows, found on an image of the page.
#include "gui/util/reportpages.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <gtest/gtest.h>

namespace zv::test
{

// A page of a form on paper at dpi dots to the inch, and where its printable area lies on it.
struct PrintedPage {
    QImage image;
    QRect printable;
};

inline PrintedPage printedPage(const ReportTemplate &form, int page = 0, int dpi = 150)
{
    ReportPages pages(form);
    while (pages.pageCount() <= page && pages.layOutNext()) {
    }
    const QPageLayout layout = pages.pageLayout();
    return {pages.sheetImage(page, layout.fullRectPixels(dpi).width()), layout.paintRectPixels(dpi)};
}

// A straight horizontal stroke: its ends and its line (the middle of its thickness).
struct Rule {
    int left = 0;
    int right = 0;
    int y = 0;
};

// Every dark horizontal run at least minLength long, a run one or more
// pixels thick counting once.
inline QList<Rule> horizontalRules(const QImage &image, int minLength)
{
    QList<Rule> rules;
    int top = -1;
    Rule rule;
    for (int y = 0; y <= image.height(); ++y) {
        Rule longest;
        if (y < image.height()) {
            int start = -1;
            for (int x = 0; x <= image.width(); ++x) {
                const bool dark = x < image.width() && qGray(image.pixel(x, y)) < 128;
                if (dark && start < 0)
                    start = x;
                if (!dark && start >= 0) {
                    if (x - start > longest.right - longest.left)
                        longest = {start, x, y};
                    start = -1;
                }
            }
        }
        const bool found = longest.right - longest.left >= minLength;
        if (found && top < 0) {
            top = y;
            rule = longest;
        } else if (found) {
            rule.left = std::min(rule.left, longest.left);
            rule.right = std::max(rule.right, longest.right);
        } else if (top >= 0) {
            rule.y = (top + y - 1) / 2;
            rules << rule;
            top = -1;
        }
    }
    return rules;
}

// A summary ticket's two rules, under its period and under its figures,
// each running across the printable width, with the rows of figures between them.
inline void expectRulesAcrossThePageAroundTheFigures(const ReportTemplate &form, int figureRows = 3)
{
    const PrintedPage page = printedPage(form);
    const QList<Rule> rules = horizontalRules(page.image, page.printable.width() / 4);
    ASSERT_EQ(rules.size(), 2);
    const int slack = page.printable.width() / 50;
    for (const Rule &r : rules) {
        EXPECT_LE(r.left, page.printable.left() + slack);
        EXPECT_GE(r.right, page.printable.right() - slack);
    }
    // Rows of figures of 9 points at 150 dots to the inch lie between them.
    EXPECT_GT(rules[1].y - rules[0].y, figureRows * 9 * 150 / 72);
}

} // namespace zv::test
