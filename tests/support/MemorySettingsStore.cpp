#include "MemorySettingsStore.h"

namespace {
// Section and key names match without regard to case, as in the settings file.
QString Joined(const QString& section, const QString& key) {
    return (section + u'/' + key).toLower();
}
}  // namespace

QString MemorySettingsStore::Read(const QString& section, const QString& key,
                                  const QString& defaultValue) const {
    return values_.value(Joined(section, key), defaultValue);
}

void MemorySettingsStore::Write(const QString& section, const QString& key, const QString& value) {
    if (failing_) {
        return;
    }
    values_.insert(Joined(section, key), value);
}

bool MemorySettingsStore::Contains(const QString& section, const QString& key) const {
    return values_.contains(Joined(section, key));
}
