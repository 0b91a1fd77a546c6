#pragma once
#include "core/goods/purchaselines.h"

#include <QString>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace zv::goods
{

// The five linked boxes of a purchase line in a dialog: key filters, the exit
// rule of each box (a refused value shows its message and keeps the focus),
// and the values for the dialog's OK.
class PurchaseLineBoxes
{
public:
    PurchaseLineBoxes() = default;
    PurchaseLineBoxes(QLineEdit *price, QLineEdit *quantity, QLineEdit *discount, QLineEdit *discounted,
                      QLineEdit *total, std::optional<qint64> quantityLimit = std::nullopt);

    // Attaches filters and exit rules; call once the boxes exist.
    void attach();
    void setValues(const LineValues &values);
    LineTexts texts() const;
    void setTexts(const LineTexts &texts);
    QLineEdit *box(LineBox which) const;
    // Runs the exit rule of the focused box, as leaving it would; false when refused.
    static bool checkFocusedBox(QWidget *window);
    // Runs the rule of leaving one box now (the new goods dialog copies its
    // preset price into the line and recomputes); false when refused.
    bool leave(LineBox which);
    // The values to write; a box holding no acceptable value shows its
    // message, takes the focus and gives nothing.
    std::optional<LineValues> read() const;
    // The values read, handed to save; a refusal save returns shows its
    // message and takes the focus to its box, a failure is shown.
    // The values saved; none when nothing was.
    std::optional<LineValues> write(const std::function<std::optional<LineRefusal>(const LineValues &)> &save) const;
    // Shows a refusal of the line rules and puts the focus in its box.
    void refuse(const LineRefusal &r) const;

private:
    QLineEdit *m_boxes[5] = {};
    LinePriceEditor m_editor;
};

// Runs action when the focus leaves widget for another control of its window
// (not for another window or the widget's own pop-up list).
void OnLeaving(QWidget *widget, std::function<void()> action);

} // namespace zv::goods
