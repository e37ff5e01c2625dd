/*
 * Chains Qt's pairwise tab order along the list, linking each widget to the one after it.
 */
#include "resources/ui/TabOrder.h"

#include <QWidget>

namespace koral {

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous != nullptr) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

}  // namespace koral
