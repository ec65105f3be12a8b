#pragma once

class QTextBrowser;
class QWidget;

// The help text's links as a screen reader needs them: each link of the page shown is a child of the
// help window, announced as a link by its text, that a reader's press action follows. The window is
// announced as a dialog. Qt reads the text of the page itself, but offers its links to no one.
void ExposeHelpLinks(QWidget& window, QTextBrowser& text);
