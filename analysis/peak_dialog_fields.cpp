/*
 * Moves peak-search parameters into the dialog's edit boxes and back. FillPeakDialog writes the
 * numbers as text; ReadSearchRows and ReadCalibRows parse them again through ScanInt and
 * ScanFloat, which write only on success. A bad entry therefore leaves that one parameter at its
 * earlier value while the others are still taken.
 */
#include "analysis/peak_dialog_fields.h"
#include "analysis/c_format.h"

#include "analysis/tfrmpeakfind.h"
#include "core/scan_number.h"
#include "core/scan_real.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <limits>
#include <optional>

namespace kespa {

namespace {

// The left-justified formats pad with blanks on the right: 2.5 under "%-5.2f" gives "2.50 ", and
// trimming leaves "2.50".
QString trimmed(const char* format, double v) { return CFormat(format, v).trimmed(); }

} // namespace

bool ScanInt(const QString& text, int32_t& value)
{
    const std::optional<int32_t> v = mca::scanIntInRange(text);
    if (!v)
        return false;
    value = *v;
    return true;
}

bool ScanFloat(const QString& text, float& value)
{
    const std::optional<double> v = scanReal(text);
    // Converting a double beyond the float range is undefined in C++, so 1e39 is refused before
    // the cast.
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return false;
    value = float(*v);
    return true;
}

void FillPeakDialog(TfrmPeakFind& dlg, const marnok::PeakFindParams& p, const QString& engPath)
{
    dlg.Edit1->setText(QString::number(p.startChannel));
    dlg.Edit2->setText(QString::number(p.stopChannel));
    dlg.Edit3->setText(trimmed("%-5.2f", p.sensitivity));
    dlg.Edit4->setText(QString::number(p.estimatedFwhm));
    dlg.Edit5->setText(QString::number(p.filterWidth));
    dlg.Edit6->setText(QString::number(p.recognizedChannels));
    dlg.editEngFName->setText(engPath);
    dlg.Edit7->setText(trimmed("%-4.1f", p.energyDifference));
    dlg.ComboBox2->setCurrentIndex(0);
    dlg.Edit8->setText(trimmed("%-8.2f", p.knownChannel));
    dlg.Edit9->setText(trimmed("%-8.2f", p.knownEnergy));
}

void ReadSearchRows(const TfrmPeakFind& dlg, marnok::PeakFindParams& p)
{
    // No result is checked: a row that does not parse keeps what p held, so p must be filled
    // before the call.
    ScanInt(dlg.Edit1->text(), p.startChannel);
    ScanInt(dlg.Edit2->text(), p.stopChannel);
    ScanInt(dlg.Edit4->text(), p.estimatedFwhm);
    ScanInt(dlg.Edit5->text(), p.filterWidth);
    ScanInt(dlg.Edit6->text(), p.recognizedChannels);
    ScanFloat(dlg.Edit3->text(), p.sensitivity);
    p.maximumPeaks = 100;
}

void ReadCalibRows(const TfrmPeakFind& dlg, marnok::PeakFindParams& p)
{
    ScanFloat(dlg.Edit7->text(), p.energyDifference);
    p.calibrationType = dlg.ComboBox2->currentIndex() + 1;
    ScanFloat(dlg.Edit8->text(), p.knownChannel);
    ScanFloat(dlg.Edit9->text(), p.knownEnergy);
}

} // namespace kespa
