/*
 * Builds the texts that the information window and the splash show about this build. The platform
 * name is fixed at compile time from Qt's OS macros, with the kernel type as a fallback. The
 * description, splash line and trademark notice are all built from that name. OfThisProgram fills
 * a VersionInfo from the build's version string, the running executable's location, the storage
 * engine's version and translated credit lines.
 */
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QVersionNumber>
#include <QtGlobal>

#include "db/EngineVersion.h"

QString PlatformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#elif defined(Q_OS_FREEBSD)
    return QStringLiteral("FreeBSD");
#else
    // Any other platform takes the kernel type that Qt reports at run time.
    return QSysInfo::kernelType();
#endif
}

QString PlatformDescription() {
    // The word size is in bits, so a 64-bit Linux build reads "A 64 bit Application for Linux".
    return QStringLiteral("A %1 bit Application for %2").arg(QSysInfo::WordSize).arg(PlatformName());
}

QString SplashPlatformLine() {
    return QStringLiteral("A Project Logging and Timekeeping Application for ") + PlatformName();
}

QString PlatformTrademarks() {
#if defined(Q_OS_WIN)
    return QCoreApplication::translate("VersionInfo",
                                       "Windows is a trademark of the Microsoft group of companies.");
#elif defined(Q_OS_MACOS)
    return QCoreApplication::translate("VersionInfo", "macOS is a trademark of Apple Inc.");
#elif defined(Q_OS_LINUX)
    return QCoreApplication::translate("VersionInfo", "Linux is the registered trademark of Linus Torvalds.");
#elif defined(Q_OS_FREEBSD)
    return QCoreApplication::translate("VersionInfo",
                                       "FreeBSD is a registered trademark of the FreeBSD Foundation.");
#else
    return QCoreApplication::translate("VersionInfo", "All trademarks belong to their owners.");
#endif
}

VersionInfo VersionInfo::OfThisProgram() {
    // Texts passed through tr are looked up in the VersionInfo translation context. The product
    // name and comments are not translated.
    const auto tr = [](const char* text) { return QCoreApplication::translate("VersionInfo", text); };
    VersionInfo info;
    info.ProductName = QStringLiteral("Horolan");
    info.Comments = QStringLiteral("A project logging and time keeping application");
    info.FileDescription = PlatformDescription();
    // The version string is parsed into numeric segments, and a missing segment reads as 0: "2.1"
    // gives Major 2, Minor 1, Revision 0.
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(HOROLAN_VERSION));
    info.Major = version.majorVersion();
    info.Minor = version.minorVersion();
    info.Revision = version.microVersion();
    // The folder uses the platform's separators, which are backslashes on Windows.
    info.ProgramFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    info.ProgramFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    info.CompanyName = tr("the Horolan project");
    info.CreditLines = {
        tr("Made with Qt %1 and SQLite %2.").arg(QString::fromLatin1(qVersion()), StoreEngineVersion()),
        tr("Your records stay in your own database files, on this computer."),
        tr("Horolan sends nothing over any network.")};
    info.LegalCopyright = tr("Provided as it is, without warranty of any kind.");
    info.LegalTrademarks = PlatformTrademarks();
    return info;
}
