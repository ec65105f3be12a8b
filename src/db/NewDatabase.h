#pragma once

#include <QString>
#include <optional>

// A new, empty database for `path`, made first under a free name beside it and given the name only
// once that is free: a place that cannot take a database (a folder of that name, a folder that
// cannot be written, a full disk) is found before anything there is moved or anything open is
// closed, and whatever fails leaves nothing behind.
class NewDatabaseDraft {
  public:
    explicit NewDatabaseDraft(QString path);
    ~NewDatabaseDraft();  // removes the draft unless it was given the name
    NewDatabaseDraft(const NewDatabaseDraft&) = delete;
    NewDatabaseDraft& operator=(const NewDatabaseDraft&) = delete;

    // Makes the draft: 0, or the store's error number, as CreateNewDatabase gives it.
    qint64 Create();
    // Gives the draft the name, never over a file that has it. The system's description of a
    // failure, or nothing.
    std::optional<QString> PutInPlace();

  private:
    QString path_;
    QString draft_;
    bool placed_ = false;
};
