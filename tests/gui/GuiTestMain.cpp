// The window tests need one QApplication for the whole run; they run on the
// offscreen platform unless the caller chose another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "resources/ui/UiText.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    koral::SetUiLanguage(koral::UiLanguage::Polish);
    return RUN_ALL_TESTS();
}
