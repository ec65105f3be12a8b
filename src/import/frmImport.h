#pragma once

#include <QDialog>
#include <optional>

#include "exchange/ImportPlan.h"
#include "exchange/ImportRecord.h"

class Database;
class ImportSessionsModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

// File > Import: what importing another logger's file will do, shown before anything is written,
// with the choices the file leaves open: its kind, the time zone its times were written in, which
// tags name the project and the client, and the order of its dates; and, for sessions the database
// holds too that end otherwise in the file (another computer's file, merged), whose ending stands.
// Any change of the choices reads the file again.
// The window writes nothing; once it is accepted the caller applies its plan.
class frmImport final : public QDialog {
    Q_OBJECT

  public:
    frmImport(const QString& path, Database& db, QWidget* parent = nullptr);
    ~frmImport() override;

    // Reads the file with the choices made and plans the import; a long reading shows its progress
    // and can be stopped. False when it was stopped.
    bool Reread();

    const ImportPlan& Plan() const { return plan_; }
    bool Read() const { return read_; }  // read whole: neither refused nor stopped
    ImportOptions Options() const;
    ImportFormat Format() const;

    QLabel* lblFile;
    QLabel* lblKind;
    QComboBox* cboKind;
    QLabel* lblZone;
    QComboBox* cboZone;
    QLabel* lblProjectTag;
    QComboBox* cboProjectTag;
    QLabel* lblClientTag;
    QComboBox* cboClientTag;
    QLabel* lblDates;
    QComboBox* cboDates;
    QLabel* lblSummary;
    QPushButton* cmdTakeAll;  // the file's ending for every session that ends otherwise here
    QLabel* lblShow;
    QComboBox* cboShow;
    QTableView* grdSessions;
    QPushButton* cmdImport;
    QPushButton* cmdCancel;

  private:
    void ShowChoicesFor(ImportFormat format);
    void ShowPlan();

    QString path_;
    Database& db_;
    ImportPlan plan_;
    bool read_ = false;
    bool kindKnown_ = false;  // a reading told the kind of file the choices are for
    bool choosing_ = false;   // the choices are being set from a reading, not by the user
    std::optional<ImportFormat> forced_;
    std::optional<ImportFormat> shownKind_;  // the kind whose choices stand
    ImportSessionsModel* model_;
};
