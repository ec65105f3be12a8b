/*
 * Checks the two settings stores: IniSettingsStore, backed by an INI file, and
 * MemorySettingsStore. Section and key names match regardless of case. Typed reads give the
 * default for text that doesn't parse, and numbers, flags and reals are written as text. The INI
 * store writes through to its file at once, reports a write that fails, and reads hand-written
 * values containing commas as plain text.
 */
#include <gtest/gtest.h>

#include "MemorySettingsStore.h"
#include "TempFolder.h"
#include "core/SettingsStore.h"

TEST(SettingsStore, SectionAndKeyMatchWithoutRegardToCase) {
    TempFolder folder;
    // A fresh TempFolder means the INI file does not exist when the test starts.
    const QString file = folder.File(QStringLiteral("horolan.ini"));
    {
        // The store is destroyed at the end of this scope, so the reopened store sees only what
        // reached the file.
        IniSettingsStore store(file);
        store.Write(QStringLiteral("Start UP"), QStringLiteral("Project"), QStringLiteral("Garden"));
        EXPECT_EQ(store.Read(QStringLiteral("Start Up"), QStringLiteral("project"), QString()),
                  QStringLiteral("Garden"));
        // This key and section differ only in case, so the write replaces the same entry instead
        // of adding one.
        store.Write(QStringLiteral("start up"), QStringLiteral("PROJECT"), QStringLiteral("Shed"));
    }
    IniSettingsStore reopened(file);  // written through to the file at once
    EXPECT_EQ(reopened.Read(QStringLiteral("Start Up"), QStringLiteral("Project"), QString()),
              QStringLiteral("Shed"));
    // A key that is absent gives back the default passed in.
    EXPECT_EQ(reopened.Read(QStringLiteral("Start Up"), QStringLiteral("Missing"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));

    MemorySettingsStore memory;
    memory.Write(QStringLiteral("Operation"), QStringLiteral("Logging"), QStringLiteral("True"));
    // The memory store matches names without regard to case too, and reads "True" as a true flag.
    EXPECT_TRUE(memory.ReadBool(QStringLiteral("OPERATION"), QStringLiteral("logging"), false));
}

TEST(SettingsStore, TextThatIsNotANumberReadsAsTheDefault) {
    MemorySettingsStore store;
    const QString s = QStringLiteral("Start Up");
    const struct {
        const char* text;
        qint16 expected;
    } cases[] = {{"1440", 1440}, {" 720 ", 720}, {"abc", 99}, {"", 99},
                 {"70000", 99},  {"-5", -5},     {"12.5", 99}};
    for (const auto& c : cases) {
        store.Write(s, QStringLiteral("Left Margin"), QString::fromLatin1(c.text));
        EXPECT_EQ(store.ReadInt16(s, QStringLiteral("Left Margin"), 99), c.expected) << c.text;
    }
    store.Write(s, QStringLiteral("Zoom"), QStringLiteral("0.75"));
    EXPECT_FLOAT_EQ(store.ReadSingle(s, QStringLiteral("Zoom"), 0.5f), 0.75f);
    store.Write(s, QStringLiteral("Zoom"), QStringLiteral("big"));
    EXPECT_FLOAT_EQ(store.ReadSingle(s, QStringLiteral("Zoom"), 0.5f), 0.5f);
    // "yes" is not read as a flag, so each ReadBool returns whatever default it is given.
    store.Write(s, QStringLiteral("Logging"), QStringLiteral("yes"));
    EXPECT_TRUE(store.ReadBool(s, QStringLiteral("Logging"), true));
    EXPECT_FALSE(store.ReadBool(s, QStringLiteral("Logging"), false));
    // ReadInt32 takes the largest 32-bit value, 2147483647, without loss.
    store.Write(s, QStringLiteral("Session"), QStringLiteral("2147483647"));
    EXPECT_EQ(store.ReadInt32(s, QStringLiteral("Session"), 0), 2147483647);
}

TEST(SettingsStore, WritesNumbersFlagsAndRealsAsText) {
    MemorySettingsStore store;
    store.WriteBool(QStringLiteral("Operation"), QStringLiteral("Logging"), false);
    store.WriteNumber(QStringLiteral("Operation"), QStringLiteral("Session"), 42);
    store.WriteSingle(QStringLiteral("Start Up"), QStringLiteral("Zoom"), 0.5f);
    // Flags are written as "False" or "True", and 0.5f is written as "0.5".
    EXPECT_EQ(store.Read(QStringLiteral("Operation"), QStringLiteral("Logging"), {}),
              QStringLiteral("False"));
    EXPECT_EQ(store.Read(QStringLiteral("Operation"), QStringLiteral("Session"), {}), QStringLiteral("42"));
    EXPECT_EQ(store.Read(QStringLiteral("Start Up"), QStringLiteral("Zoom"), {}), QStringLiteral("0.5"));
}

TEST(SettingsStore, AStoreThatCannotBeWrittenSaysSo) {
    TempFolder folder;
    IniSettingsStore writable(folder.File(QStringLiteral("horolan.ini")));
    writable.Write(QStringLiteral("Operation"), QStringLiteral("Logging"), QStringLiteral("True"));
    // A write to a folder that can be written leaves the failure flag clear.
    EXPECT_FALSE(writable.WriteFailed());

    // Its folder is a file: nothing can be created there, whoever runs the test.
    WriteFileBytes(folder.File(QStringLiteral("blocked")), "not a folder");
    // This path lies under a file named "blocked", so no folder can be made for it.
    IniSettingsStore blocked(folder.File(QStringLiteral("blocked/horolan.ini")));
    // Opening the store does not set the failure flag; only the first write does. The store still
    // reports the path it was given.
    EXPECT_FALSE(blocked.WriteFailed());
    blocked.Write(QStringLiteral("Operation"), QStringLiteral("Logging"), QStringLiteral("True"));
    EXPECT_TRUE(blocked.WriteFailed());
    EXPECT_EQ(blocked.Location(), folder.File(QStringLiteral("blocked/horolan.ini")));
}

// A value with "," in it, written by hand without quotes, reads back as the text in the file (the
// INI reader would otherwise take it for a list and give nothing).
TEST(SettingsStore, AHandWrittenValueWithCommasReadsAsItsText) {
    TempFolder folder;
    const QString file = folder.File(QStringLiteral("horolan.ini"));
    // Days is unquoted, with commas and a blank, and From is quoted.
    WriteFileBytes(file, "[Reminders]\nDays=1,3, 5\nFrom=\"09:00\"\n");
    IniSettingsStore store(file);
    // The value reads as "1,3,5", with the blank gone, and the quotes around "09:00" are removed.
    EXPECT_EQ(store.Read(QStringLiteral("Reminders"), QStringLiteral("Days"), QString()),
              QStringLiteral("1,3,5"));
    EXPECT_EQ(store.Read(QStringLiteral("Reminders"), QStringLiteral("From"), QString()),
              QStringLiteral("09:00"));
    store.Write(QStringLiteral("Reminders"), QStringLiteral("Days"), QStringLiteral("2,4"));
    // A new store on the same file reads the rewritten value back.
    EXPECT_EQ(IniSettingsStore(file).Read(QStringLiteral("Reminders"), QStringLiteral("Days"), QString()),
              QStringLiteral("2,4"));
}
