#pragma once
// TfrmPeakFind: the parameter dialog of the peak search (Mode 0) and of the
// automatic energy calibration (Mode 1). The caller creates it, sets Mode
// (SetMode) and the channel count, fills the controls, runs it with
// mca::execDialog and reads the controls back when OKFlag is 1.
//
// Calibration mode shows only the search and energy-table rows: the caption
// "Auto Energy Calib", the calibration switch, report choice and isotope rows
// hidden, the energy-table rows moved up, a shorter form.
//
// Edits: Edit1, Edit2, Edit4 to Edit6 take digits, Edit3 and Edit7 to Edit10
// also '-' and '.'; all keep an unsigned decimal number (digits, at most one
// '.' followed by digits) by the station's numeric edit pattern; Enter moves
// on in every edit and list. Entering a numeric edit or a list makes
// "(&R)efer..." pick a parameter file, entering a file-name edit makes it
// pick that kind of table.
//
// "(&S)ave Par..." and "(&L)oad Par..." write and read the parameter file
// (analysis/peak_find_par_file.h). A saved file is replaced whole; a name
// without '.' gets ".pfd". A load sets the fields the file gives and keeps a
// field whose line does not fit it (a list index outside the list, a number
// that does not parse, a text longer than its edit holds or not of the
// edit's form).

#include "dialogs/small_dialog.h"
#include "analysis/peak_find_par_file.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace kespa {

class TfrmPeakFind : public SmallDialog {
    Q_OBJECT
public:
    explicit TfrmPeakFind(QWidget* owner = nullptr);

    enum FileKind { ParameterFile = 0, EnergyTable = 1, IsotopeTable = 2 };

    int32_t OKFlag = 0;
    int32_t Mode = 0;         // 0 peak search, 1 automatic calibration
    int32_t FileKindSel = ParameterFile;

    void SetMode(int32_t mode);
    void FormShow() override;
    void BtnCntrl(int tag);
    void Button1Click(int tag);
    // 0, or -2 when the file cannot be read / written.
    int LoadParFile(const QString& path);
    int SaveParFile(const QString& path);

    // The controls' contents as the parameter file holds them, and back.
    PeakFindParFields Fields() const;
    void SetFields(const PeakFindParFields& fields);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10,
        *Label11, *Label12, *Label13, *Label14, *Label15;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10;
    QLineEdit *editEngFName, *editIsoFName;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    QPushButton *Button1, *Button2, *Button3, *OKBtn, *CancelBtn;
    QFrame* Bevel1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeRows();
    // The width of the field column, and how much wider than designed the
    // lists' longest items make it (the dialog grows by as much).
    int fieldWidth_ = 0;
    int grown_ = 0;
    void setEditIfFits(QLineEdit* edit, const QString& text);
};

} // namespace kespa
