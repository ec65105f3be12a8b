#pragma once

#include <QString>

// Sections and keys of the per-user settings, and their defaults.
namespace SettingNames {
inline const QString StartUp = QStringLiteral("Start Up");
// The project-list refill writes under this spelling; sections match without regard to case.
inline const QString StartUpAsRefillWrites = QStringLiteral("Start UP");
inline const QString Operation = QStringLiteral("Operation");

inline const QString CurrentDatabase = QStringLiteral("Current Database");
inline const QString Project = QStringLiteral("Project");
inline const QString FontSize = QStringLiteral("Font Size");
inline const QString FontName = QStringLiteral("Font Name");
inline const QString LeftMargin = QStringLiteral("Left Margin");
inline const QString RightMargin = QStringLiteral("Right Margin");
inline const QString TopMargin = QStringLiteral("Top Margin");
inline const QString BottomMargin = QStringLiteral("Bottom Margin");
inline const QString ColumnPlace = QStringLiteral("Column Place");
inline const QString MemoBox = QStringLiteral("Memo Box");
inline const QString Units = QStringLiteral("Units");
inline const QString Zoom = QStringLiteral("Zoom");
inline const QString Logging = QStringLiteral("Logging");
inline const QString Session = QStringLiteral("Session");
// Minutes without keyboard or mouse input, while a session is logging, after which Horolan asks
// about the time away on the user's return; 0 asks nothing.
inline const QString AwayMinutes = QStringLiteral("Away Minutes");
// The folder a sync tool keeps, where Horolan writes the safe copy of the database; empty for none.
inline const QString SafeCopyFolder = QStringLiteral("Safe Copy Folder");
// The risks of a database's place (a network disk, a synced folder, a conflicted copy) told already,
// each as a digest of the file and the risk, "," between them.
inline const QString UnsafePlacesTold = QStringLiteral("Unsafe Places Told");
// How much of the undo journal a database keeps, trimmed as it opens: steps older than so many
// days, and all but so many of the newest steps; 0 (the default) keeps every step.
inline const QString Undo = QStringLiteral("Undo");
inline const QString KeepDays = QStringLiteral("Keep Days");
inline const QString KeepSteps = QStringLiteral("Keep Steps");
// The reminders: to log in after so many minutes at the computer with nothing logging, on the chosen
// weekdays (ISO numbers, Monday 1, "," between them) between two times of day ("HH:mm"); and to log
// out after so many hours of one session.
inline const QString Reminders = QStringLiteral("Reminders");
inline const QString RemindNotLogging = QStringLiteral("Not Logging");
inline const QString RemindNotLoggingMinutes = QStringLiteral("Not Logging Minutes");
inline const QString RemindDays = QStringLiteral("Days");
inline const QString RemindFrom = QStringLiteral("From");
inline const QString RemindUntil = QStringLiteral("Until");
inline const QString RemindStillLogging = QStringLiteral("Still Logging");
inline const QString RemindStillLoggingHours = QStringLiteral("Still Logging Hours");

constexpr qint16 DefaultFontSize = 10;
inline const QString DefaultFontName = QStringLiteral("Arial");
constexpr qint16 DefaultMargin = 1440;
constexpr qint16 DefaultColumnPlace = 6500;
constexpr qint16 DefaultMemoBox = 5;
constexpr qint16 DefaultUnits = 0;
constexpr float DefaultZoom = 0.5f;
constexpr float DefaultAwayMinutes = 15.0f;
// Longer than a day nobody is at the computer.
constexpr int MostAwayMinutes = 24 * 60;
constexpr bool DefaultRemindNotLogging = false;
constexpr int DefaultRemindNotLoggingMinutes = 15;
constexpr int MostRemindNotLoggingMinutes = 8 * 60;
inline const QString DefaultRemindDays = QStringLiteral("1,2,3,4,5");
inline const QString DefaultRemindFrom = QStringLiteral("09:00");
inline const QString DefaultRemindUntil = QStringLiteral("18:00");
// A session of ten hours is nearly always one whose log-out was forgotten.
constexpr bool DefaultRemindStillLogging = true;
constexpr int DefaultRemindStillLoggingHours = 10;
constexpr int MostRemindStillLoggingHours = 48;
}  // namespace SettingNames
