#include "trend/TrendReadReport.h"

namespace koral {

std::string RefusalText(const TrendReadReport& report, UiLanguage language) {
    const bool pl = language == UiLanguage::Polish;
    const std::string line = std::to_string(report.refusedAt);
    switch (report.refusal) {
        case TrendRefusal::None: return {};
        case TrendRefusal::BinaryBytes:
            return pl ? "Nie można odczytać wiersza " + line + ": zawiera bajty, których nie ma w pliku tekstowym."
                      : "Line " + line + " could not be read: it holds bytes that no text file has.";
        case TrendRefusal::RecordBeforeHeader:
            return pl ? "Nie można odczytać wiersza " + line + ": pomiar przed wierszem nagłówka (\"Data i Godzina\")."
                      : "Line " + line + " could not be read: a record before any header line (\"Date and Time\").";
        case TrendRefusal::NoHeader:
            return pl ? "Nie można odczytać wiersza " + line +
                            ": plik nie jest zapisem pomiarów (brak wiersza nagłówka \"Data i Godzina\")."
                      : "Line " + line +
                            " could not be read: the file is no recording (no header line \"Date and Time\").";
        case TrendRefusal::NotChartFile:
            return pl ? "Nie można odczytać bajtu " + line + ": plik nie jest plikiem binarnym wykresu (.trd)."
                      : "Byte " + line + " could not be read: the file is no binary chart file (.trd).";
        case TrendRefusal::NotPlainFile: return pl ? "To nie jest zwykły plik." : "This is not a plain file.";
        case TrendRefusal::CannotOpen: return pl ? "Nie można otworzyć pliku." : "The file cannot be opened.";
    }
    return {};
}

}  // namespace koral
