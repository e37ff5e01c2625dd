// trendo FILE...: charts of the program's recordings and memory exports.
// Without files it asks for them. --screenshot PNG draws the window
// and saves it instead of showing it; --limit UNIT=VALUE sets a limit line
// (C, %, hPa or ppm); --pl and --en choose the language; --follow reads
// every named file on as it grows, however long ago it was last written
// (the koral program names the files it is recording into so).
#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <utility>
#include <vector>

#include "TrendoTexts.h"
#include "TrendoWindow.h"
#include "app/StandardOptions.h"

int main(int argc, char* argv[]) {
    // The files hold local calendar times without a zone; the chart shows
    // them as they are written, so the program itself runs on UTC.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    if (koral::AnswerStandardOption(
            {argv + 1, argv + argc}, "trendo",
            "Usage: trendo [--pl|--en] [--follow] [--limit UNIT=VALUE] [--screenshot PNG] [FILE...]\n\n"
            "Charts of the koral program's recordings and memory exports (.trd, .txt,\n"
            ".csv). Without files it asks for them. Files written to in the last two\n"
            "minutes are followed as they grow; with --follow every named file is.\n"
            "--limit sets a limit line on the axis of UNIT (C, %, hPa or ppm).\n",
            std::cout)) {
        return 0;
    }
    QApplication app(argc, argv);
    const QString language =
        qEnvironmentVariable("LC_ALL", qEnvironmentVariable("LC_MESSAGES", qEnvironmentVariable("LANG")));
    koral::trendo::SetPolish(language.startsWith(QStringLiteral("pl")));

    QStringList files;
    QString screenshot;
    koral::trendo::Follow follow = koral::trendo::Follow::Recent;
    std::vector<std::pair<koral::UnitKind, double>> limits;
    const QStringList arguments = app.arguments();
    bool onlyFiles = false;  // after "--"
    for (int i = 1; i < arguments.size(); ++i) {
        if (onlyFiles) {
            files << arguments[i];
        } else if (arguments[i] == QStringLiteral("--")) {
            onlyFiles = true;
        } else if (arguments[i] == QStringLiteral("--screenshot") && i + 1 < arguments.size()) {
            screenshot = arguments[++i];
        } else if (arguments[i] == QStringLiteral("--limit") && i + 1 < arguments.size()) {
            // UNIT=VALUE, the unit as the axis names it: C, %, hPa or ppm.
            const QStringList parts = arguments[++i].split(QLatin1Char('='));
            bool ok = false;
            const double value = parts.size() == 2 ? parts[1].toDouble(&ok) : 0;
            const QString unit = parts.value(0);
            const koral::UnitKind kind = unit == QStringLiteral("C")     ? koral::UNIT_CELSIUS
                                         : unit == QStringLiteral("%")   ? koral::UNIT_PERCENT
                                         : unit == QStringLiteral("hPa") ? koral::UNIT_HPA
                                         : unit == QStringLiteral("ppm") ? koral::UNIT_PPM
                                                                         : koral::UNIT_NONE;
            if (ok && kind != koral::UNIT_NONE) limits.emplace_back(kind, value);
        } else if (arguments[i] == QStringLiteral("--follow")) {
            follow = koral::trendo::Follow::All;
        } else if (arguments[i] == QStringLiteral("--pl")) {
            koral::trendo::SetPolish(true);
        } else if (arguments[i] == QStringLiteral("--en")) {
            koral::trendo::SetPolish(false);
        } else {
            files << arguments[i];
        }
    }
    koral::trendo::CTrendoWindow window;
    if (files.isEmpty()) {
        files = QFileDialog::getOpenFileNames(nullptr, koral::trendo::T(koral::trendo::Text::OpenFilesTitle), QString(),
                                              koral::trendo::T(koral::trendo::Text::ChartFilesFilter));
        if (files.isEmpty()) return 0;
    }
    const QStringList problems = window.OpenFiles(files, !screenshot.isEmpty(), follow);
    for (const auto& [unit, value] : limits) window.SetLimit(unit, value);
    if (!screenshot.isEmpty()) {
        window.resize(1280, 800);
        window.show();
        QTimer::singleShot(300, &window, [&] {
            window.grab().save(screenshot, "PNG");
            app.quit();
        });
        const int rc = app.exec();
        return problems.isEmpty() ? rc : 1;
    }
    window.show();
    return app.exec();
}
