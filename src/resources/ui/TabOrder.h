// The order Tab visits a window's controls in, where it is not the order the
// controls were made in (controls laid out in columns, a box made after the
// field beside it).
#pragma once

#include <initializer_list>

class QWidget;

namespace koral {

// Tab goes from each widget to the next one of the list.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

}  // namespace koral
