// trendo [OPTION...] [FILE...]: charts of the program's recordings and memory
// exports. The command line is described in TrendoOptions.cpp (--help).
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QTimeZone>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "TrendoOptions.h"
#include "TrendoTexts.h"
#include "TrendoWindow.h"

namespace {

// A refused file's message on one line of standard error.
void PrintProblems(const QStringList& problems) {
    for (QString problem : problems) {
        problem.replace(QLatin1Char('\n'), QStringLiteral(": "));
        std::cerr << "trendo: " << problem.toStdString() << '\n';
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace koral::trendo;
    // The options are read before Qt starts, so a wrong command line opens
    // no window and needs no display.
    TrendoOptions options;
    switch (ParseTrendoOptions({argv + 1, argv + argc}, options, std::cout, std::cerr)) {
        case OptionsOutcome::Done: return kExitOk;
        case OptionsOutcome::Error: return kExitUsage;
        case OptionsOutcome::Run: break;
    }
    if (!options.timeZone.empty()) {
        // The files hold local times of this zone; the chart shows them in it.
        if (!QTimeZone::isTimeZoneIdAvailable(QByteArray::fromStdString(options.timeZone))) {
            std::cerr << "trendo: --tz: no such time zone: " << options.timeZone << '\n';
            return kExitUsage;
        }
        ::setenv("TZ", options.timeZone.c_str(), 1);
        ::tzset();
    }
    QApplication app(argc, argv);
    // The recent files and the last view of each set of files:
    // ~/.config/koral/trendo.conf.
    QApplication::setOrganizationName(QStringLiteral("koral"));
    QApplication::setApplicationName(QStringLiteral("trendo"));
    QApplication::setWindowIcon(ProgramIcon());
    const QString language =
        qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LC_MESSAGES", qEnvironmentVariable("LANG")));
    SetPolish(options.polish.value_or(language.startsWith(QStringLiteral("pl"))));

    CTrendoWindow window;
    const bool batch = !options.screenshot.empty() || !options.pdf.empty();
    QStringList files;
    for (const std::string& file : options.files) files << QString::fromStdString(file);
    if (!options.view.empty()) {
        const QStringList problems = window.OpenView(QString::fromStdString(options.view), batch);
        if (batch) PrintProblems(problems);
        if (batch && !problems.isEmpty()) return kExitFileRefused;
    } else if (files.isEmpty() && !batch) {
        window.show();
        files = QFileDialog::getOpenFileNames(&window, T(Text::OpenFilesTitle), QString(), T(Text::ChartFilesFilter));
        if (files.isEmpty()) return kExitOk;
    }
    const QStringList problems = files.isEmpty()
                                     ? QStringList()
                                     : window.OpenFiles(files, batch, options.followAll ? Follow::All : Follow::Recent);
    for (const auto& [unit, value] : options.limits) window.SetLimit(unit, value);
    if (!options.title.empty()) window.SetTitle(QString::fromStdString(options.title));
    if (!batch) {
        window.show();
        return app.exec();
    }
    PrintProblems(problems);
    window.resize(1280, 800);
    window.show();
    int rc = problems.isEmpty() ? kExitOk : kExitFileRefused;
    QTimer::singleShot(300, &window, [&] {
        if (!options.screenshot.empty() && !window.grab().save(QString::fromStdString(options.screenshot), "PNG")) {
            std::cerr << "trendo: cannot write " << options.screenshot << '\n';
            rc = kExitFileRefused;
        }
        if (!options.pdf.empty() && !window.ExportPdf(QString::fromStdString(options.pdf))) {
            std::cerr << "trendo: cannot write " << options.pdf << '\n';
            rc = kExitFileRefused;
        }
        app.quit();
    });
    app.exec();
    return rc;
}
