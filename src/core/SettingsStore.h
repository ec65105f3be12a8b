#pragma once

#include <QString>
#include <memory>

class QSettings;

// The per-user store of text values, addressed by section and key. Section and key names match
// without regard to case: a value written under "Start UP" is read back under "Start Up".
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    virtual QString Read(const QString& section, const QString& key, const QString& defaultValue) const = 0;
    virtual void Write(const QString& section, const QString& key, const QString& value) = 0;
    // Makes what was written durable; a no-op where writes already are.
    virtual void Sync() {}
    // True when a write since the store was opened could not be kept (a read-only folder, a full
    // disk): what was written is lost at the end of the run.
    virtual bool WriteFailed() const { return false; }
    // Where the values are kept, for telling the user.
    virtual QString Location() const { return {}; }

    // Typed reads: a stored text that is not a number (or not "True"/"False") reads as the default.
    qint16 ReadInt16(const QString& section, const QString& key, qint16 defaultValue) const;
    qint32 ReadInt32(const QString& section, const QString& key, qint32 defaultValue) const;
    float ReadSingle(const QString& section, const QString& key, float defaultValue) const;
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteNumber(const QString& section, const QString& key, qint64 value);
    void WriteSingle(const QString& section, const QString& key, float value);
};

// An INI file: the user's own (Qt's per-user location for organisation and application "Horolan"),
// or a file named by the caller.
class IniSettingsStore final : public SettingsStore {
  public:
    IniSettingsStore();
    explicit IniSettingsStore(const QString& fileName);
    ~IniSettingsStore() override;

    QString Read(const QString& section, const QString& key, const QString& defaultValue) const override;
    void Write(const QString& section, const QString& key, const QString& value) override;
    void Sync() override;
    bool WriteFailed() const override { return writeFailed_; }
    QString Location() const override { return FileName(); }
    QString FileName() const;

  private:
    QString StoredGroup(const QString& section) const;
    QString StoredKey(const QString& group, const QString& key) const;
    std::unique_ptr<QSettings> settings_;
    bool writeFailed_ = false;
};
