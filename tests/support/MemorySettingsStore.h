#pragma once

#include <QMap>
#include <QString>

#include "core/SettingsStore.h"

// Settings kept in memory only, for the tests and the benchmarks: nothing of a run reaches the
// user's own settings file.
class MemorySettingsStore final : public SettingsStore {
  public:
    QString Read(const QString& section, const QString& key, const QString& defaultValue) const override;
    void Write(const QString& section, const QString& key, const QString& value) override;
    bool Contains(const QString& section, const QString& key) const;
    bool WriteFailed() const override { return failing_; }
    QString Location() const override { return QStringLiteral("(memory)"); }
    // From now on writes are not kept, as on a read-only disk.
    void FailWrites() { failing_ = true; }

  private:
    QMap<QString, QString> values_;  // "section/key", lower case
    bool failing_ = false;
};
