#pragma once

#include <QWidget>

class DisplayList;

// The preview's picture: a sheet as large as the whole report at the zoom, white with black text
// on every desktop theme, that paints from the display list only the part Qt asks it to.
class PreviewPicture : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewPicture(QWidget* parent = nullptr);

    void Show(const DisplayList* list, double zoom);
    // The page whose sheet stands at this height of the picture (in pixels) is the one a screen
    // reader reads: its number as the picture's name, its lines as its description.
    void ReadPageAt(int y);
    // The texts of one page, a line for each height on the page, left to right within it.
    QString PageText(qint32 page) const;
    // Pixels per twip of the report at the zoom.
    double PixelsPerTwip() const;
    // Items painted by the latest paint, for measuring.
    qint64 LastPainted() const { return lastPainted_; }
    int Paints() const { return paints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const DisplayList* list_ = nullptr;
    double zoom_ = 1.0;
    qint64 lastPainted_ = 0;
    int paints_ = 0;
    qint32 pageRead_ = -1;
};
