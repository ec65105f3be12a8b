#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;
class QTextBrowser;

// Where the help file is read from: the file of that name in the given folder (the program's own)
// when it is there, else in the data folder of an installed program (../../share/horolan from the
// window program's libexec/horolan), else the copy built into the program.
QUrl HelpFileUrl(const QString& folder, const QString& helpFile);

// The help window: the help text with its links, and buttons for the contents and for going back
// and forward. It is not modal, and it keeps taking clicks while a modal window of the program is
// open, so the help can be read beside the window it explains. It never keeps the program running
// once the main window has closed.
class HelpWindow : public QWidget {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Loads the help file (see HelpFileUrl) unless it is already shown, and shows its contents.
    void ShowContents(const QString& folder, const QString& helpFile);
    // The page shown, with the topic as its fragment.
    QUrl Source() const;

    QPushButton* HelpContents;
    QPushButton* HelpBack;
    QPushButton* HelpForward;
    QTextBrowser* HelpText;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void GoToContents();
    // A modal window blocks every window that is not its own; the help makes itself one of the
    // topmost modal window's own (or no window's, with none open), so it stays usable.
    void FollowModalWindow();

    QUrl file_;
    QMetaObject::Connection followed_;
    QMetaObject::Connection followedGone_;
};
