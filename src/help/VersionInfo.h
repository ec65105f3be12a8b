#pragma once

#include <QString>
#include <QStringList>

// The program's version information, as the information window lists it. Where the texts name a
// platform they name the one this build runs on.
struct VersionInfo {
    QString ProductName;
    QString Comments;
    QString FileDescription;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    QString ProgramFolder;    // with the platform's separators
    QString ProgramFileName;  // the executable's own name, "horolan" or "horolan.exe"
    QString CompanyName;
    QStringList CreditLines;  // the three lines below the maker's name
    QString LegalCopyright;
    QString LegalTrademarks;

    // What this build of the program says of itself.
    static VersionInfo OfThisProgram();
};

// The platform the program was built for and runs on: "Linux", "Windows", "macOS" and so on.
QString PlatformName();
// "A 64 bit Application for Linux".
QString PlatformDescription();
// The splash's second line, "A Project Logging and Timekeeping Application for Linux".
QString SplashPlatformLine();
// The trademarks notice that names the platform's maker.
QString PlatformTrademarks();
