// koral-trd FILE...: checks binary chart files and prints them as CSV.
#include <iostream>
#include <string>
#include <vector>

#include "TrdPrinter.h"
#include "app/StandardOptions.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (koral::AnswerStandardOption(arguments, "koral-trd",
                                    "Usage: koral-trd [--raw] FILE...\n\n"
                                    "Checks binary chart files (.trd) and prints their records as CSV\n"
                                    "(--raw: each record's bytes in hex). Exits with 1 when a record is damaged.\n",
                                    std::cout)) {
        return 0;
    }
    return koral::trd::Run(arguments, std::cout, std::cerr);
}
