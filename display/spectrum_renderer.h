#pragma once
// SpectrumRenderer: the plot engine of the spectrum view. It draws the
// displayed slot, the overlap slot 7, the ROI shading, the current-ROI mark,
// the cursor, the markers, the full-scale text and the times into a hidden
// off-screen image (Format_RGB32, device pixel ratio 1, no antialiasing),
// which the window copies to its paint box in one drawImage. It reads and
// writes the display state in the data module (Slots, Status, Disp,
// Template, Colors, ScaleTable, LinScaleIndex, VertFullScale, DisplayChanged,
// CurSlot) and keeps the geometry, the point cache and the previous cursor
// position itself.
//
// Pixels are counted as on the old GDI canvas (see pixel_canvas.h): a line's
// end point is not painted, a filled rectangle excludes its right and bottom
// edge, texts paint an opaque background in the background colour.
//
// Mapping (W, H = image size; P = the routine's DispParams):
//   x  = trunc((ch - start) x xScale + 1) for spectrum, ROI and current ROI,
//        trunc((ch - start) x xScale) for cursor and markers;
//   y  = H - (c - offset) x H / fullScale   linear (64-bit, PlotSpectrum one
//        pixel higher: H - 1 - ...), or
//   y  = H - trunc(log10(c) x pxPerDecade)  logarithmic, yCountOne for c = 1,
//        the bottom edge for c <= 0;
//   then clamped to yTop..yBottom.
//
// The window-side effects of the drawing routines go through Hooks; any hook
// left empty is skipped, and every hook sees a complete image. The window's
// methods are thin calls:
//   renderer = SpectrumRenderer(*ComData, &Image1), hooks set once
//   DrawSpectrum()       -> DrawSpectrum()
//   PlotSpectrum(s)      -> PlotSpectrum(s)
//   DispTimerTimer()     -> DispTimerTick()
//   ClearPlotCache(s)    -> ClearPlotCache(s)
//   FormResize()         -> Resize(paint box size from the layout, closingConfirmed)
//   DispInfoItem(2), (5) -> DrawFullScaleText(), DrawTimes(); the other items
//                           set labels from info_items.h (the infoItem hook is
//                           DispInfoItem itself and only gets label items)
//   CheckJobLock()       -> TakeJobLockAction (job_lock.h), then the controls
//   CalcRoiArea(r, g)    -> CalcRoiArea(*ComData, r, g) (roi_area.h)
//   IsDarkColor(c)       -> IsDarkColor(c) (display_state.h)
//   SetDeadTimeBar, SetPresetBar, UpdateBars, InitDispParam -> info_items.h

#include "core/comdata.h"
#include "display/pixel_canvas.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <array>
#include <climits>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace kespa {

// One marker set: 16 entries of (used flag '0'/'1', channel) and the number of
// entries the mouse has set. Set 1 belongs to slot 1, set 0 to all others.
struct MarkerEntry {
    char used = '0';
    int32_t channel = 0;
};
struct MarkerSet {
    std::array<MarkerEntry, 16> entries{};
    int16_t count = 0;
};
// Sets the next marker at `channel`: fifteen markers, and every later one
// moves the fifteenth and beeps.
void AddMarkerAt(MarkerSet& set, int32_t channel);

// FormCanResize: the window is never narrower or lower than this.
constexpr int kMinFormWidth = 287, kMinFormHeight = 239;


class SpectrumRenderer {
public:
    struct Hooks {
        // DrawSpectrum step 1 (TMainForm::CheckJobLock: control states and the
        // job's print requests, see TakeJobLockAction in job_lock.h).
        std::function<void()> checkJobLock;
        // Geometry recompute: the window, Panel8, pnlDispChn and ListBox1 take
        // the background colour.
        std::function<void(const QColor& background)> setPanelColors;
        // Geometry recompute: TMainForm::ShowRoiRange.
        std::function<void()> showRoiRange;
        // SetDispColors' window part: the paint box's colour and the font
        // colour of the channel-bar labels (white when dark is true).
        std::function<void(const QColor& background, bool dark)> setDispColors;
        // A label item (0, 1, 4, 6, 7, 8, 9): TMainForm::DispInfoItem. Items 2
        // and 5 are drawn here and never passed to this hook.
        std::function<void(int item)> infoItem;
        // The automatic full-scale step-up: TMainForm::SetScrollRange.
        std::function<void()> setScrollRange;
        // DrawSpectrum steps 11 and 12: copy the image to the paint box, then
        // the deferred bitmap action (Copy Bitmap Data).
        std::function<void()> copyToPaintBox;
        std::function<void()> deferredBitmapAction;
        // DrawSpectrum step 13, called only while connected: TMainForm::UpdateBars.
        std::function<void()> updateBars;
    };

    struct Geometry {
        float xScale = 1.0f;        // (W - 3) / channel count; 1.0 when that is 0
        float chPerPixel = 1.0f;    // 1 / xScale, at least 1
        double pxPerDecade = 1.0;   // (H - 2) / VertFullScale
        int yTop = 1;
        int yBottom = 0;            // H - 3
        int yCountOne = 0;          // y of a count of 1 in logarithmic mode
    };

    static constexpr int kCacheSlots = 8;
    static constexpr int kCacheSize = mca::kChannels;
    static constexpr int kMaxImageSide = 16384;

    // Draws into its own image, or into `target` (the window's Image1, which
    // must outlive the renderer). Change the size through Resize.
    explicit SpectrumRenderer(TComData& data, QImage* target = nullptr);

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    Hooks& hooks() { return hooks_; }

    // The off-screen image.
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

    // FormResize: the image takes the paint box's size (1 to kMaxImageSide
    // pixels a side, filled with the background); unless closingConfirmed,
    // DisplayChanged is set; the next PlotSpectrum draws nothing.
    void Resize(const QSize& size, bool closingConfirmed = false);

    // The full redraw of every display tick, in this order: job lock, fill,
    // scale, displayed slot (and slot 7 when overlapShown), ROI shading and
    // item 6, current-ROI mark, cursor, markers (RightButtonMode '1'), items
    // 1, 2 and 5, refresh beep, copy to the paint box, deferred bitmap action,
    // bars (while connected).
    void DrawSpectrum();
    // DispTimer's tick: item 5, then DrawSpectrum.
    void DispTimerTick();

    // Plots one slot (the displayed one, or 7 for the overlap). A pending
    // DisplayChanged first recomputes the geometry and refreshes colours and
    // labels (and so fills the image). Dots (LineMode 0: a pixel, 2 x 2 below
    // 512 channels) or steps (LineMode 1). A point above the top in linear
    // mode with AutoScale 1 steps the linear full scale up and ends the plot;
    // a negative count is drawn blue on the bottom frame line.
    void PlotSpectrum(int slot);

    void DrawLinearScale(int divisions);
    void DrawLogScale(int decades);
    // Shades ROIs 1-99 of the slot from their low to their high channel,
    // bounded to the visible channels and to 0..8191. A ROI whose high
    // channel is 0 is unset; one whose low channel lies above its high one
    // covers no channel and draws nothing.
    void DrawRoi(int slot);
    void DrawCurrentRoi();
    void DrawCursor();
    void DrawMarker(int channel);
    // Background colour to the window (hook), image filled, times drawn.
    void SetDispColors();
    // Item 2, the full-scale text at (10, 8).
    void DrawFullScaleText();
    // Item 5, the times at x0 = timesLeft() (the count label's right edge),
    // but never left of the end of the full-scale text; what does not fit in
    // the image is clipped.
    void DrawTimes();
    // Clears a slot's point cache, sets DisplayChanged, plots the displayed
    // slot and copies the image to the paint box.
    void ClearPlotCache(int slot);

    // Count of slots 0-7 at a channel; 0 elsewhere.
    int32_t GetCount(int slot, int channel) const;

    // Colours of the displayed slot's group.
    QColor backgroundColor() const;
    QColor spectrumColor() const;
    QColor frameColor() const;
    QColor cursorColor() const;
    QColor overlapColor() const;

    // The vertical mapping of a count for a slot's offset and full scale,
    // before clamping (`plotOffset` 1 gives PlotSpectrum's one pixel higher).
    int mapY(int slot, int32_t count, int plotOffset = 0) const;
    int clampY(int y) const;

    const Geometry& geometry() const { return geo_; }
    // The point last plotted for a slot at a display index (x and y before
    // the +2/+1 pixel offsets).
    QPoint cachedPoint(int slot, int index) const;

    // The left edge of the times (the window passes CntLbl's left + width);
    // when not set, 140 pixels from the image's right edge.
    void setTimesLeft(int x) { timesLeft_ = x; }
    int timesLeft() const;

    // The image canvas's font (the window's font; a sans serif of 11 pixels
    // without antialiasing by default).
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }

    // Display flags owned by the window's commands.
    bool overlapShown = false;   // slot 7 drawn over the displayed slot
    bool currentRoiMark = false; // the current-ROI mark is switched on
    bool skipNextPlot = false;   // set by a resize; the next plot draws nothing
    int prevCursorX = 0;
    int prevMarkY = 0;
    std::array<MarkerSet, 2> markers{};

private:
    void recomputeGeometry();
    int countOneY(int decades) const;
    int logY(int32_t count) const; // the logarithmic y of a count >= 2
    struct Text {
        int x, y;
        QString text;
        QColor color;
        bool blanks; // 18 blanks instead of the text
        int clearWidth = 0; // blanks: at least this wide
    };
    void drawTexts(std::initializer_list<Text> texts);
    void drawTexts(const Text* texts, int count);
    void drawMark(int x, int y, QRgb color);
    void item(int n);
    // Calls a window hook, if set, on a complete image.
    template <class Hook, class... Args> void callHook(const Hook& hook, Args&&... args)
    {
        if (hook) {
            canvas_.flush();
            hook(std::forward<Args>(args)...);
        }
    }

    TComData& d_;
    Hooks hooks_;
    QImage ownImage_;
    QImage& image_;
    PixelCanvas canvas_;
    Geometry geo_;
    int timesLeft_ = -1;
    QFont font_;
    std::vector<int32_t> cacheX_, cacheY_; // kCacheSlots x kCacheSize each
    int fontAscent_ = 0, fontHeight_ = 0, blanksWidth_ = 0;
    // The widest full-scale text drawn on the image since it was last filled:
    // 18 blanks of a proportional font are narrower than "VFS : 100K(AUTO)".
    int fullScaleWidth_ = 0;
    static constexpr int kLogTableSize = 1 << 16;
    static constexpr int32_t kUnmapped = INT32_MIN;
    mutable std::vector<int32_t> logTable_;
    mutable int logTableHeight_ = -1;
    mutable double logTablePxPerDecade_ = 0;
};

} // namespace kespa
