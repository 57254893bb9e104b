// The main menu, the pop-up menus and their items. Items are QActions and
// submenu holders QMenus, each with its form name as objectName; items of one
// family carry their variant in the "Tag" property and share one handler.
//
// Items whose command is not part of the window yet are marked pending: they
// are shown disabled, and SetItemEnabled leaves them so, until the code that
// binds their command calls ReleasePendingItem.

#include "mainwindow/tmainform.h"

#include "core/named_control.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kespa {

// Creates one menu entry and appends it at the end, so the order of the calls is the order on
// screen. The action is a child of its menu and is deleted with it. Connecting a handler is left
// to the caller.
QAction* TMainForm::AddItem(QMenu* menu, const char* name, const QString& caption, int tag)
{
    auto* a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    // Zero is a real tag: Connect1 and StartMEMRTLTclear1 both use it. A negative tag therefore
    // means that the item gets no "Tag" property at all.
    if (tag >= 0)
        a->setProperty("Tag", tag);
    menu->addAction(a);
    return a;
}

// Creates a menu that is either hung into a parent or left free. With a null parent the form owns
// the menu and nothing displays it yet: the caller adds it to the menu bar, as top does in
// BuildMenus, or opens it with popup, as is done with popmOpStart.
QMenu* TMainForm::AddSubmenu(QMenu* parent, const char* name, const QString& caption)
{
    auto* m = new QMenu(caption, parent ? static_cast<QWidget*>(parent) : this);
    m->setObjectName(QString::fromLatin1(name));
    // The parent given to the constructor settles ownership only. Without addMenu the submenu
    // would exist but have no entry in its parent.
    if (parent)
        parent->addMenu(m);
    return m;
}

// Gives shared handlers the variant of the item or button that called them. They pass sender(),
// which is set only while a slot runs in answer to a signal, so such a handler cannot be called
// directly like a plain function.
int TMainForm::TagOf(const QObject* o) { return mca::tagOf(o); }

// Puts the items in pendingItems_ and greys them. From then on SetItemEnabled cannot turn them on,
// but a direct setEnabled(true) still would, so code that switches items by state has to go
// through SetItemEnabled.
void TMainForm::MarkPending(const std::initializer_list<QAction*>& items)
{
    for (QAction* a : items) {
        pendingItems_.insert(a);
        a->setEnabled(false);
    }
}

// Enables an item only if that is wanted and the item is not pending. EnableControls(true, 1), for
// example, leaves Jobcon1 grey while it is pending. The refused request is not remembered. A null
// item is ignored.
void TMainForm::SetItemEnabled(QAction* item, bool enabled)
{
    if (!item)
        return;
    item->setEnabled(enabled && !pendingItems_.contains(item));
}

// Switches a whole submenu. The pending set is not consulted, and the entries inside keep their
// own states, so a pending entry is still grey after its menu is enabled again.
void TMainForm::SetItemEnabled(QMenu* menu, bool enabled)
{
    if (!menu)
        return;
    // The menu action is the entry seen in the parent menu or the bar; the next call switches the
    // menu widget itself. Both are set so that the two agree.
    menu->menuAction()->setEnabled(enabled);
    menu->setEnabled(enabled);
}

// Takes the item out of the pending set and enables it. The enabling depends on the removal having
// found the item, so a second call does nothing and cannot turn on an item that was disabled in
// the meantime. An item that should start grey must be disabled after this call.
void TMainForm::ReleasePendingItem(QAction* item)
{
    if (pendingItems_.remove(item))
        item->setEnabled(true);
}

// Fills the menu members of the form. It has to run before BindViewCommands, which connects and
// releases these items; in the opposite order the pointers would not be set, and MarkPending at
// the end would grey the released items again.
void TMainForm::BuildMenus()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    // Each top-level menu is created without a parent menu, so AddSubmenu does not attach it;
    // adding it to the bar is done here. The menus appear from left to right in the order of the
    // calls.
    auto top = [this](const char* name, const QString& caption) {
        QMenu* m = AddSubmenu(nullptr, name, caption);
        MainMenu1->addMenu(m);
        return m;
    };

    // File
    FIleF1 = top("FIleF1", tr("&File"));
    // EnableControls switches this submenu as a whole. In the write submenu below it switches just
    // BinaryFileWrite1, so the other two write items do not follow it.
    ReadSpectrum1 = AddSubmenu(FIleF1, "ReadSpectrum1", tr("File &Read"));
    BinaryFileRead1 = AddItem(ReadSpectrum1, "BinaryFileRead1", tr("&Binary File Read..."));
    ASCIIFileRead = AddItem(ReadSpectrum1, "ASCIIFileRead", tr("&ASCII File Read..."));
    WriteViewSpectrum1 = AddSubmenu(FIleF1, "WriteViewSpectrum1", tr("File &Write"));
    BinaryFileWrite1 = AddItem(WriteViewSpectrum1, "BinaryFileWrite1", tr("&Binary File Write..."));
    FileWriteASCI1 = AddItem(WriteViewSpectrum1, "FileWriteASCI1", tr("&ASCII File Write..."));
    ImageWrite1 = AddItem(WriteViewSpectrum1, "ImageWrite1", tr("&Image Write"));
    ImageWrite1->setCheckable(true);
    FIleF1->addSeparator();
    DisplayMCA1 = AddItem(FIleF1, "DisplayMCA1", tr("Display MC&A"));
    DisplayMCA1->setCheckable(true);
    DisplayMCA1->setChecked(true);
    DisplayMEM1 = AddItem(FIleF1, "DisplayMEM1", tr("Display ME&M"));
    DisplayMEM1->setCheckable(true);
    MCAtoMEM1 = AddItem(FIleF1, "MCAtoMEM1", tr("Disp SPC &to MEM"));
    FIleF1->addSeparator();
    Printmen = AddSubmenu(FIleF1, "Printmen", tr("&Print"));
    Hard1 = AddItem(Printmen, "Hard1", tr("&Hard Copy..."));
    PlotData1 = AddItem(Printmen, "PlotData1", tr("&Plot Data..."));
    PlotData21 = AddItem(Printmen, "PlotData21", tr("Plo&t Data2..."));
    DataCounts1 = AddItem(Printmen, "DataCounts1", tr("&Data Counts..."));
    RoiInfo1 = AddItem(Printmen, "RoiInfo1", tr("&Roi Info. ..."));
    MCASetup1 = AddItem(Printmen, "MCASetup1", tr("&MCA Setup"));
    Printer1 = AddSubmenu(Printmen, "Printer1", tr("&Printer"));
    PROIdata = AddItem(Printer1, "PROIdata", tr("&ROI data"));
    CurrentROI = AddItem(Printer1, "CurrentROI", tr("&Current ROI"));
    // Hidden through the menu action, because that is the entry in the Print menu; hiding the menu
    // widget would leave the entry there. The items inside still exist, so their pointers stay
    // valid for MarkPending.
    Printer1->menuAction()->setVisible(false);
    Clipboard1 = AddSubmenu(Printmen, "Clipboard1", tr("&Clip board"));
    AllROI1 = AddItem(Clipboard1, "AllROI1", tr("&All ROI"));
    CurrentROI1 = AddItem(Clipboard1, "CurrentROI1", tr("&Current ROI"));
    // Hidden in the same way as the Printer submenu, with its two items still created.
    Clipboard1->menuAction()->setVisible(false);
    PrinterSetup1 = AddItem(FIleF1, "PrinterSetup1", tr("Printer &Setup..."));
    FIleF1->addSeparator();
    Exit1 = AddItem(FIleF1, "Exit1", tr("E&xit..."));

    // Edit
    Edit1 = top("Edit1", tr("&Edit"));
    CopyBitmapData1 = AddItem(Edit1, "CopyBitmapData1", tr("Copy &Bitmap Data"));
    CopyTextData1 = AddItem(Edit1, "CopyTextData1", tr("Copy &Text Data..."));
    Edit1->addSeparator();
    CopyDataFile1 = AddItem(Edit1, "CopyDataFile1", tr("&Copy Data File"));
    PasteDataFile1 = AddItem(Edit1, "PasteDataFile1", tr("&Paste Data File"));

    // Setup
    ConfigC1 = top("ConfigC1", tr("Setup(&p)"));
    // Available from the start, since no link is open yet. SetControlState(5) greys it and state 4
    // gives it back.
    IPAddress1 = AddItem(ConfigC1, "IPAddress1", tr("&IP Address..."));
    SetupMCA1 = AddItem(ConfigC1, "SetupMCA1", tr("Setup &MCA..."));
    menADC = AddItem(ConfigC1, "menADC", tr("&ADC"));
    ConfigC1->addSeparator();
    MCAClearQuick1 = AddItem(ConfigC1, "MCAClearQuick1", tr("MCA Clear &Quick"));
    // Qt flips the check mark on a click before the handler runs. MCAClearQuick1Click then sets
    // the mark from what SetQuickClear returns, so the mark follows the stored setting and not the
    // click.
    MCAClearQuick1->setCheckable(true);

    // Run
    MeasureM1 = top("MeasureM1", tr("Run(&n)"));
    MCAStart1 = AddSubmenu(MeasureM1, "MCAStart1", tr("MCA &Start"));
    // The tags 0 to 3 are clear modes: memStartCntrlClick passes the sender's tag to SetClearMode
    // and then starts with McaControl(3). Renumbering an item changes what is cleared at the
    // start.
    StartMEMRTLTclear1 = AddItem(MCAStart1, "StartMEMRTLTclear1", tr("&Start (MEM,RT,LT clear)"), 0);
    MEMnoclear1 = AddItem(MCAStart1, "MEMnoclear1", tr("&MEM no clear"), 1);
    RTLTnoclear1 = AddItem(MCAStart1, "RTLTnoclear1", tr("&RT,LT no clear"), 2);
    MEMRTLTnoclear1 = AddItem(MCAStart1, "MEMRTLTnoclear1", tr("MEM,RT,&LT no clear"), 3);
    // Greyed but not pending, so that SetControlState(5) can turn it on after a connection.
    // Unconnect1 and MCAStopP1 below start in the same way.
    SetItemEnabled(MCAStart1, false);
    MCAStopP1 = AddItem(MeasureM1, "MCAStopP1", tr("MCA Stop(&P)"));
    MCAStopP1->setEnabled(false);
    // Left enabled, because McaControl lets Clear through without a connection.
    MCAClear1 = AddItem(MeasureM1, "MCAClear1", tr("MCA &Clear..."));
    MeasureM1->addSeparator();
    // EnableControls switches this single item when its second argument is 1; for other values it
    // switches the whole Run menu instead.
    Jobcon1 = AddItem(MeasureM1, "Jobcon1", tr("&Jobcon..."));
    CursJump1 = AddItem(MeasureM1, "CursJump1", tr("Cursor Ju&mp..."));
    MeasureM1->addSeparator();
    // NetConnectClick takes tag 0 as connect and treats any other tag as disconnect, so the 0 here
    // must not be dropped or changed.
    Connect1 = AddItem(MeasureM1, "Connect1", tr("&Connect"), 0);
    Unconnect1 = AddItem(MeasureM1, "Unconnect1", tr("&Unconnect"), 1);
    Unconnect1->setEnabled(false);
    MeasureM1->addSeparator();
    DispROIMCS1 = AddItem(MeasureM1, "DispROIMCS1", tr("Disp &ROIMCS..."));

    // Calc
    CalcC1 = top("CalcC1", tr("Calc(&k)"));
    PeakFind1 = AddItem(CalcC1, "PeakFind1", tr("&Peak Find..."));
    EnergyCalib1 = AddSubmenu(CalcC1, "EnergyCalib1", tr("&Energy Calib"));
    AutoCalib1 = AddItem(EnergyCalib1, "AutoCalib1", tr("&Auto Calib..."));
    ManualCalib2 = AddSubmenu(EnergyCalib1, "ManualCalib2", tr("&Manual Calib"));
    N2Point1 = AddItem(ManualCalib2, "N2Point1", tr("&2 Point..."));
    N320Point1 = AddItem(ManualCalib2, "N320Point1", tr("&3-20 Point..."));
    UserEngTable1 = AddItem(EnergyCalib1, "UserEngTable1", tr("User Eng. &Table..."));
    CalcC1->addSeparator();
    ANA1 = AddSubmenu(CalcC1, "ANA1", tr("&ANA"));
    Ivrane1 = AddItem(ANA1, "Ivrane1", tr("&ISO Edit..."));
    Gantro1 = AddItem(ANA1, "Gantro1", tr("&EFF Edit..."));
    ANAExec1 = AddItem(ANA1, "ANAExec1", tr("&ANA Exec..."));
    NaI1 = AddSubmenu(CalcC1, "NaI1", tr("&NaI"));
    NaIExec1 = AddItem(NaI1, "NaIExec1", tr("&NaI Exec..."));
    STRPExec1 = AddItem(NaI1, "STRPExec1", tr("&STRP Exec..."));
    GFncExec1 = AddItem(NaI1, "GFncExec1", tr("&GFnc Exec..."));
    CalcC1->addSeparator();
    FWHM1 = AddItem(CalcC1, "FWHM1", tr("&FWHM"));
    PeakCh1 = AddItem(CalcC1, "PeakCh1", tr("Peak &Ch"));
    AdditionD1 = AddSubmenu(CalcC1, "AdditionD1", tr("Addition &D"));
    Constant1 = AddItem(AdditionD1, "Constant1", tr("&Constant..."));
    MCA1 = AddItem(AdditionD1, "MCA1", tr("&MCA..."));
    ReadFile1 = AddItem(AdditionD1, "ReadFile1", tr("&Read File..."));
    Smoothing1 = AddSubmenu(CalcC1, "Smoothing1", tr("&Smoothing"));
    // In this family the tag is the number of points in the caption, 3, 5, 7 or 9, and not a
    // running index.
    N3Points1 = AddItem(Smoothing1, "N3Points1", tr("&3 Points"), 3);
    N5Points1 = AddItem(Smoothing1, "N5Points1", tr("&5 Points"), 5);
    N7Points1 = AddItem(Smoothing1, "N7Points1", tr("&7 Points"), 7);
    N9Points1 = AddItem(Smoothing1, "N9Points1", tr("&9 Points"), 9);
    Overlap1 = AddSubmenu(CalcC1, "Overlap1", tr("&Overlap"));
    MCA2 = AddItem(Overlap1, "MCA2", tr("MC&A"));
    MEM1 = AddItem(Overlap1, "MEM1", tr("ME&M"));
    ReadFile2 = AddItem(Overlap1, "ReadFile2", tr("&Read File..."));
    for (QAction* a : {MCA2, MEM1, ReadFile2})
        a->setCheckable(true);

    // ROI
    ROI1 = top("ROI1", tr("ROI(&q)"));
    ROIONOFF1 = AddItem(ROI1, "ROIONOFF1", tr("ROI &ON/OFF"));
    ROIONOFF1->setCheckable(true);
    ROIONOFF1->setChecked(true);
    ROIAttr1 = AddItem(ROI1, "ROIAttr1", tr("ROI &Attr. ..."));
    ROIClear1 = AddItem(ROI1, "ROIClear1", tr("ROI &Clear..."));
    ROI1->addSeparator();
    ROIRead1 = AddItem(ROI1, "ROIRead1", tr("ROI &Read..."));
    ROIWrite1 = AddItem(ROI1, "ROIWrite1", tr("ROI &Write..."));

    // Misc
    Misc1 = top("Misc1", tr("&Misc"));
    ColorSet1 = AddItem(Misc1, "ColorSet1", tr("Color &Set..."));
    FrameONOFF1 = AddItem(Misc1, "FrameONOFF1", tr("&Frame ON/OFF"));
    FrameONOFF1->setCheckable(true);
    FrameONOFF1->setChecked(true);
    RefInterval1 = AddItem(Misc1, "RefInterval1", tr("Ref. &Interval..."));
    RefBeepONOFF1 = AddItem(Misc1, "RefBeepONOFF1", tr("Ref. &Beep ON/OFF"));
    RefBeepONOFF1->setCheckable(true);
    Unit1 = AddItem(Misc1, "Unit1", tr("&Unit..."));
    ChangeStatus1 = AddItem(Misc1, "ChangeStatus1", tr("&Change Status..."));
    ChangeStatus1->setEnabled(false);
    RightButtonFunc1 = AddSubmenu(Misc1, "RightButtonFunc1", tr("&Right Button Func."));
    ROISet1 = AddItem(RightButtonFunc1, "ROISet1", tr("&ROI Set"));
    Marker1 = AddSubmenu(RightButtonFunc1, "Marker1", tr("&Marker"));
    SetMarker1 = AddItem(Marker1, "SetMarker1", tr("&Set Marker"));
    ClearMarker1 = AddItem(Marker1, "ClearMarker1", tr("&Clear Marker"));
    Spccursmove1 = AddItem(RightButtonFunc1, "Spccursmove1", tr("S&pc curs move"));
    CalcMenu = AddItem(RightButtonFunc1, "CalcMenu", tr("Ca&lc Menu"));
    // Marker1 is a submenu, so its check mark has to sit on its menu action. The four get no
    // QActionGroup here, so checking one does not clear the others by itself; code that changes
    // the choice must set all four marks.
    for (QAction* a : {ROISet1, Marker1->menuAction(), Spccursmove1, CalcMenu})
        a->setCheckable(true);
    ROISet1->setChecked(true);
    Misc1->addSeparator();
    VerticalScrollOnOff1 = AddItem(Misc1, "VerticalScrollOnOff1", tr("VerticalScrollOnOff(&L)"));
    VerticalScrollOnOff1->setCheckable(true);

    // Help
    Help1 = top("Help1", tr("&Help"));
    Help2 = AddItem(Help1, "Help2", tr("&Help..."));
    About1 = AddItem(Help1, "About1", tr("&About..."));

    // Commands that other features of the window bind.
    MarkPending({BinaryFileRead1, ASCIIFileRead, BinaryFileWrite1, FileWriteASCI1, ImageWrite1, DisplayMCA1,
                 DisplayMEM1, MCAtoMEM1, Hard1, PlotData1, PlotData21, DataCounts1, RoiInfo1, MCASetup1, PROIdata,
                 CurrentROI, AllROI1, CurrentROI1, PrinterSetup1, CopyBitmapData1, CopyTextData1, CopyDataFile1,
                 PasteDataFile1, Jobcon1, CursJump1, DispROIMCS1, PeakFind1, AutoCalib1, N2Point1, N320Point1,
                 UserEngTable1, Ivrane1, Gantro1, ANAExec1, NaIExec1, STRPExec1, GFncExec1, FWHM1, PeakCh1,
                 Constant1, MCA1, ReadFile1, N3Points1, N5Points1, N7Points1, N9Points1, MCA2, MEM1, ReadFile2,
                 ROIONOFF1, ROIAttr1, ROIClear1, ROIRead1, ROIWrite1, ColorSet1, FrameONOFF1, RefInterval1,
                 RefBeepONOFF1, Unit1, ChangeStatus1, ROISet1, SetMarker1, ClearMarker1, Spccursmove1, CalcMenu,
                 VerticalScrollOnOff1, Help2, About1});
}

// Builds the three menus that open at the mouse instead of hanging in the bar. Most entries repeat
// ones of the main menu but are separate actions, so enabling, checking or releasing the main
// menu's item does not affect its twin here.
void TMainForm::BuildPopups()
{
    CalibPopup = AddSubmenu(nullptr, "CalibPopup", QString());
    AutoCalibA1 = AddItem(CalibPopup, "AutoCalibA1", tr("&Auto Calib..."));
    ManualCalib1 = AddSubmenu(CalibPopup, "ManualCalib1", tr("&Manual Calib"));
    TwoPoint = AddItem(ManualCalib1, "TwoPoint", tr("2Point(&T)..."));
    ManyPoint = AddItem(ManualCalib1, "ManyPoint", tr("3-20Point(&M)..."));

    // Opened by SPCPntBoxMouseDown on a right press when RightButtonMode is '3'.
    CalcPopupMenu = AddSubmenu(nullptr, "CalcPopupMenu", QString());
    FWHM2 = AddItem(CalcPopupMenu, "FWHM2", tr("&FWHM"));
    PeackCh1 = AddItem(CalcPopupMenu, "PeackCh1", tr("Peack &Ch"));
    AdditionD2 = AddSubmenu(CalcPopupMenu, "AdditionD2", tr("Addition &D"));
    Constant2 = AddItem(AdditionD2, "Constant2", tr("&Constant..."));
    MCA3 = AddItem(AdditionD2, "MCA3", tr("&MCA..."));
    ReadFile3 = AddItem(AdditionD2, "ReadFile3", tr("&Read File..."));
    Smoothing2 = AddSubmenu(CalcPopupMenu, "Smoothing2", tr("&Smoothing"));
    N3Points2 = AddItem(Smoothing2, "N3Points2", tr("&3 Points"), 3);
    N5Points2 = AddItem(Smoothing2, "N5Points2", tr("&5 Points"), 5);
    N7Points2 = AddItem(Smoothing2, "N7Points2", tr("&7 Points"), 7);
    N9Points2 = AddItem(Smoothing2, "N9Points2", tr("&9 Points"), 9);
    OverLap2 = AddSubmenu(CalcPopupMenu, "OverLap2", tr("&Overlap"));
    MCA4 = AddItem(OverLap2, "MCA4", tr("MC&A"));
    MEM2 = AddItem(OverLap2, "MEM2", tr("ME&M"));
    ReadFile4 = AddItem(OverLap2, "ReadFile4", tr("&Read File..."));
    for (QAction* a : {MCA4, MEM2, ReadFile4})
        a->setCheckable(true);

    // Opened by btnOpStartMouseDown at the mouse position. Mode 0 is not offered, because
    // ManualButtonClick already sets it for the button with tag 3. The tags are the same clear
    // modes as in the Run menu.
    popmOpStart = AddSubmenu(nullptr, "popmOpStart", QString());
    MEMnoclear2 = AddItem(popmOpStart, "MEMnoclear2", tr("&MEM no clear"), 1);
    RTLTnoclear2 = AddItem(popmOpStart, "RTLTnoclear2", tr("RT,LT no clear"), 2);
    MEMRTLTnoclear2 = AddItem(popmOpStart, "MEMRTLTnoclear2", tr("MEM,RT,LT no clear"), 3);
    popmOpStart->addSeparator();
    // Has no tag and needs no command: a pop-up closes when an entry is chosen.
    Cancel1 = AddItem(popmOpStart, "Cancel1", tr("Cancel"));

    // The start items and Cancel1 are left out of this list, so they can be used as soon as the
    // menu is built.
    MarkPending({AutoCalibA1, TwoPoint, ManyPoint, FWHM2, PeackCh1, Constant2, MCA3, ReadFile3, N3Points2,
                 N5Points2, N7Points2, N9Points2, MCA4, MEM2, ReadFile4});
}

} // namespace kespa
