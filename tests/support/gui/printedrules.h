#pragma once
// The rules a printed page shows, found on an image of the page.
#include "util/reportpages.h"

#include <QImage>
#include <QList>
#include <QRect>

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

} // namespace zv::test
