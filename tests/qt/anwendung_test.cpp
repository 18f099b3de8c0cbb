// The window's application, run under a German locale (tests/CMakeLists.txt
// makes one and sets it): it takes the user's locale, but numbers keep the
// point the workbook's XML needs.
#include "ui/qt/anwendung.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

TEST(Anwendung, SpracheDesBenutzersZahlenMitPunkt) {
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "de_DE.UTF-8");
    char zahl[8];
    std::snprintf(zahl, sizeof zahl, "%.2f", 0.75);
    EXPECT_STREQ(zahl, "0.75");
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    cdb2xls::qt::Anwendung anwendung(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
