// The Polish locale for one test: the decimal comma and the Polish date.
// Generated into the build folder when the system has none (LOCPATH).
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

namespace koral::test {

inline constexpr const char* kPolishLocale = "pl_PL.UTF-8";

class PolishLocaleTest : public testing::Test {
protected:
    void SetUp() override {
        if (const char* saved = std::getenv("LOCPATH")) m_savedLocPath = saved;
        if (std::setlocale(LC_ALL, kPolishLocale) == nullptr) {
#ifdef KORAL_TEST_LOCPATH
            ::setenv("LOCPATH", KORAL_TEST_LOCPATH, 1);
#endif
            if (std::setlocale(LC_ALL, kPolishLocale) == nullptr) GTEST_SKIP() << "no " << kPolishLocale << " locale";
        }
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        if (m_savedLocPath.empty()) {
            ::unsetenv("LOCPATH");
        } else {
            ::setenv("LOCPATH", m_savedLocPath.c_str(), 1);
        }
    }
    // The decimal separator of the locale in force, as the program reads it.
    static std::string DecimalPoint() { return std::localeconv()->decimal_point; }

private:
    std::string m_savedLocPath;
};

}  // namespace koral::test
