#pragma once

#include <QLabel>

// A label that shows one line and shortens it with an ellipsis where it does not fit, so a long path
// or name never runs out of its box; the whole text is then its tooltip. text() is always the whole.
class PanelLabel : public QLabel {
    Q_OBJECT

  public:
    explicit PanelLabel(Qt::TextElideMode elideMode, QWidget* parent = nullptr);

    // True when the text is shown shortened.
    bool IsElided() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRect TextRect() const;
    Qt::TextElideMode elideMode_;
};
