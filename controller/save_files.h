#pragma once
// The Save Files sequence: every online unit's display spectrum into one file
// per unit, as native spectrum files or ASCII reports. The controller window's
// Timer2 (500 ms) runs one numbered step a tick, so its dialogs and the
// writing fall between the polling ticks. Save Files starts at step 0 (the
// units' comments, then their directories, then the base name), Quick Save at
// step 5 (the base name only); the read-stop flag is set from step 1 or 6
// until the sequence ends.

#include "controller/comdata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kespamon {

// What the sequence needs from the window.
class SaveFilesHost {
public:
    virtual ~SaveFilesHost() = default;
    virtual void setSaveTimer(bool on) = 0;
    // The comment (mode 0) or directory (mode 1) editor, modally; true on OK.
    virtual bool editUnitTexts(int mode) = 0;
    // Every online unit read through now (UnitControl::ReadOnlineUnits); the
    // units that could not be read.
    virtual QList<int> readOnlineUnits() = 0;
};

class SaveFilesSequence {
public:
    static constexpr int kSaveFilesStart = 0;
    static constexpr int kQuickSaveStart = 5;
    static constexpr int kBaseNameChars = 15;

    // `step` and `binary` are the window's SaveStep and SaveBinary.
    SaveFilesSequence(TComData& data, SaveFilesHost& host, int32_t& step, bool& binary);

    // One Timer2 tick: the step of SaveStep, then SaveStep + 1.
    void Step();

    // The file of unit u: its directory (the program directory when it has
    // none), "/", record 0's base name, ".#" and u in two digits.
    static QString FileName(const TComData& d, int u);
    // Takes a typed name as record 0's base name (its first 15 characters,
    // cut at the first "."); an ".asc" extension in any case gives ASCII
    // reports. False with `why` when the name is empty or names a directory.
    static bool TakeBaseName(TComData& d, const QString& typed, bool& binary, QString* why);
    // Writes unit u's file (native or ASCII), its header with the unit's own
    // number and its comment from the unit's path record; false with `why`
    // when it was not written.
    static bool WriteUnit(TComData& d, int u, bool binary, QString* why);

    // The units the last step 12 could not save, one text each, and those it
    // could not read first (their files hold the spectrum last read).
    const QStringList& notSaved() const { return notSaved_; }
    const QStringList& notRead() const { return notRead_; }

private:
    int onlineUnits() const;
    bool checkOnline();
    void askBaseName();
    void writeAll();
    void end(bool clearFlag);

    TComData& d_;
    SaveFilesHost& host_;
    int32_t& step_;
    bool& binary_;
    QStringList notSaved_;
    QStringList notRead_;
};

} // namespace kespamon
