/*
 * SettingsStore builds typed reads and writes on two text calls, Read and Write, and falls back to
 * the given default on text that does not parse. IniSettingsStore realises those calls over an INI
 * file through QSettings. Each read and write first looks up the section and key under the
 * spelling already stored. Each write is synced to disk at once, and a failed sync is noted in
 * writeFailed_.
 */
#include "SettingsStore.h"

#include <QSettings>
#include <limits>

qint16 SettingsStore::ReadInt16(const QString& section, const QString& key, qint16 defaultValue) const {
    bool ok = false;
    // The default is passed as text so that a missing key parses back to it. A value outside the
    // 16-bit range, such as 40000, also gives the default.
    const int value = Read(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        return defaultValue;
    }
    return static_cast<qint16>(value);
}

qint32 SettingsStore::ReadInt32(const QString& section, const QString& key, qint32 defaultValue) const {
    bool ok = false;
    // toInt fails on a number beyond 32 bits, so such a value also gives the default.
    const qint32 value = Read(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

float SettingsStore::ReadSingle(const QString& section, const QString& key, float defaultValue) const {
    bool ok = false;
    const float value = Read(section, key, QString::number(defaultValue)).trimmed().toFloat(&ok);
    return ok ? value : defaultValue;
}

bool SettingsStore::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // Only "True" or "False" are read, in any case and with blanks trimmed; "1", "yes" or a
    // missing key give the default.
    const QString text = Read(section, key, QString()).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    return defaultValue;
}

void SettingsStore::WriteBool(const QString& section, const QString& key, bool value) {
    Write(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SettingsStore::WriteNumber(const QString& section, const QString& key, qint64 value) {
    Write(section, key, QString::number(value));
}

void SettingsStore::WriteSingle(const QString& section, const QString& key, float value) {
    Write(section, key, QString::number(value));
}

IniSettingsStore::IniSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Horolan"), QStringLiteral("Horolan"))) {}

IniSettingsStore::IniSettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::FileName() const {
    return settings_->fileName();
}

// QSettings matches names by case on this platform, so the spelling already stored is looked up
// and used; a new section or key keeps the spelling of its first write.
QString IniSettingsStore::StoredGroup(const QString& section) const {
    const QStringList groups = settings_->childGroups();
    for (const QString& group : groups) {
        if (group.compare(section, Qt::CaseInsensitive) == 0) {
            return group;
        }
    }
    return section;
}

QString IniSettingsStore::StoredKey(const QString& group, const QString& key) const {
    // The group is entered only to list its keys and is left at once, so later full-path lookups
    // are not resolved inside it.
    settings_->beginGroup(group);
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    for (const QString& stored : keys) {
        if (stored.compare(key, Qt::CaseInsensitive) == 0) {
            return stored;
        }
    }
    return key;
}

QString IniSettingsStore::Read(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    const QString group = StoredGroup(section);
    // A key stored as "Options" is found when asked for as "options", and the read uses the stored
    // spelling.
    const QVariant value = settings_->value(group + u'/' + StoredKey(group, key));
    if (!value.isValid()) {
        return defaultValue;
    }
    // A text with "," written by hand without quotes comes from the INI reader as a list of its parts
    // (their blanks trimmed); it is the text all the same.
    if (value.metaType().id() == QMetaType::QStringList) {
        return value.toStringList().join(u',');
    }
    return value.toString();
}

void IniSettingsStore::Write(const QString& section, const QString& key, const QString& value) {
    const QString group = StoredGroup(section);
    settings_->setValue(group + u'/' + StoredKey(group, key), value);
    // Written through at once: "a session is logging" must survive the process being killed.
    Sync();
}

void IniSettingsStore::Sync() {
    settings_->sync();
    // status() reports the outcome of the last sync. writeFailed_ is set on any failure, and
    // nothing here clears it.
    if (settings_->status() != QSettings::NoError) {
        writeFailed_ = true;
    }
}
