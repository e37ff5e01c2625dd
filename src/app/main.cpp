// The koral program.
#include <QApplication>

#include "app/KoralApp.h"

int main(int argc, char** argv) {
    // The QApplication must exist before any widget the app creates.
    QApplication application(argc, argv);
    koral::CKoralApp app;
    return app.Run(argc, argv);
}
