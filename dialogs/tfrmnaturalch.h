#pragma once
// TFrmNaturalCh: the natural-channel window, made at program start and shown
// without being modal. It lists eleven channels around a centre channel with
// their counts ("%10ld") and, with the overlap column, the overlap
// spectrum's counts. Shown is 1 from show until close. Its rows and columns
// have the designed sizes (16; 32, 64, 62) or what the font needs to show a
// four-digit channel, a ten-digit count and all twelve rows whole, and the
// window fits the grid. It opens centred on its owner's window (on the
// screen without one) and stays where the user moves it.
//
// ShowChannels (counts, overlap counts or null, centre, first shown channel,
// shown channel count): the listed channels are c - 5 .. c + 5 where c is the
// centre, at least 5, and for a centre within five channels of the last shown
// channel, the last shown channel - 5; so a window of at least eleven shown
// channels lists only shown channels. A channel outside the spectrum lists
// no count.

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QTableWidget;
class QShowEvent;
class QCloseEvent;

namespace kespa {

class TFrmNaturalCh : public QWidget {
    Q_OBJECT
public:
    using Counts = std::array<int32_t, 8192>;

    struct Options {
        // false: two columns (channel, data), client width 104 (Kespamon's).
        bool overlapColumn = true;
    };

    explicit TFrmNaturalCh(QWidget* owner = nullptr);
    TFrmNaturalCh(const Options& options, QWidget* owner = nullptr);

    uint8_t Shown = 0;

    void FormShow();
    void FormCloseQuery();
    void ShowChannels(const Counts& counts, const Counts* overlap, int centre, int first, int count);

    // The first listed channel after ShowChannels.
    int firstListed() const { return firstListed_; }

    QTableWidget* StringGrid;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setCell(int row, int column, const QString& text);
    int gridWidth(int columns) const;
    void fitToColumns(int columns);
    void centre();
    bool placed_ = false;
    int firstListed_ = 0;
    Options options_;
};

// Made at start (or at the first Space key) and owned by the main window when
// made there; the guard forgets it when its owner deletes it.
extern QPointer<TFrmNaturalCh> FrmNaturalCh;

} // namespace kespa
