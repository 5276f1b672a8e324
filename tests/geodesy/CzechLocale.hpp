// A fixture that runs a test under the Czech locale, whose decimal separator
// is a comma, for the C library (setlocale) and for C++ streams
// (std::locale::global) alike, and puts the "C" locale back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>

class CzechLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::setlocale(LC_ALL, "cs_CZ.UTF-8") == nullptr) {
            GTEST_SKIP() << "locale cs_CZ.UTF-8 is not installed (Debian: locales, locale-gen)";
        }
        try {
            previous_ = std::locale::global(std::locale("cs_CZ.UTF-8"));
        } catch (const std::runtime_error&) {
            std::setlocale(LC_ALL, "C");
            GTEST_SKIP() << "the C++ library cannot open locale cs_CZ.UTF-8";
        }
        changed_ = true;
        // Without a decimal comma in force the tests below would prove nothing.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5");
    }

    void TearDown() override {
        if (changed_) {
            std::locale::global(previous_);
            std::setlocale(LC_ALL, "C");
        }
    }

  private:
    std::locale previous_;
    bool changed_ = false;
};
