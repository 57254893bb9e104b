// The ADC panel (LLD, ULD and ZERO with their scroll bars, and the scroll
// step) that replaces the ROI group while it is open, and the threshold prompt.
// Every accepted value goes into the settings template and slot 1 and is sent
// to the unit at once; the threshold goes with the next start.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "core/scan_number.h"
#include "platform/seams/beep.h"
#include "platform/seams/prompts.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace kespa {

namespace {

// The template's and slot 1's field for the bar or edit of a Tag.
int16_t SpcStatus::*adcField(int tag)
{
    switch (tag) {
    case 0: return &SpcStatus::Lld;
    case 1: return &SpcStatus::Uld;
    case 2: return &SpcStatus::Zero;
    default: return &SpcStatus::AdcStep;
    }
}

} // namespace

void TMainForm::menADCClick()
{
    ShowAdcSetup();
    ADCSetupGrp->setVisible(true);
    grpROI->setVisible(false);
    adcPanelShown = true;
}

void TMainForm::btnADCCloseClick()
{
    grpROI->setVisible(true);
    ADCSetupGrp->setVisible(false);
    adcPanelShown = false;
}

void TMainForm::ShowAdcSetup()
{
    const SpcStatus& t = ComData->Template;
    LLDScroll->setRange(0, 4095);
    ULDScroll->setRange(0, 4095);
    ZEROScroll->setRange(0, 511);
    // Like a user's move, a new position is stored and sent to the unit.
    LLDScroll->setValue(t.Lld);
    ULDScroll->setValue(t.Uld);
    ZEROScroll->setValue(t.Zero);
    const int step = ComData->Template.AdcStep;
    for (QScrollBar* s : {LLDScroll, ULDScroll, ZEROScroll})
        s->setSingleStep(step);
    LLDScroll->setPageStep(200);
    ULDScroll->setPageStep(200);
    ZEROScroll->setPageStep(25);
    edtLLD->setText(QString::number(LLDScroll->value()));
    edtULD->setText(QString::number(ULDScroll->value()));
    edtZERO->setText(QString::number(ZEROScroll->value()));
    edtStep->setText(QString::number(step));
}

void TMainForm::ADCScrollChange(int tag)
{
    QScrollBar* const bars[3] = {LLDScroll, ULDScroll, ZEROScroll};
    QLineEdit* const edits[3] = {edtLLD, edtULD, edtZERO};
    if (tag < 0 || tag > 2)
        return;
    TComData& cd = *ComData;
    const int v = bars[tag]->value();
    edits[tag]->setText(QString::number(v));
    auto field = adcField(tag);
    cd.Template.*field = int16_t(v);
    cd.Status[1].*field = int16_t(v);
    cd.SetAdc(tag + 1);
}

void TMainForm::ApplyAdcEdit(int tag, const QString& text)
{
    const std::optional<int> typed = mca::scanInt(text);
    if (!typed)
        return;
    TComData& cd = *ComData;
    auto field = adcField(tag);
    int v = *typed;
    if (tag == 4) {
        if (v < 0)
            v = cd.Template.AdcStep;
        cd.Template.AdcStep = int16_t(v);
        cd.Status[1].AdcStep = int16_t(v);
        for (QScrollBar* s : {LLDScroll, ULDScroll, ZEROScroll})
            s->setSingleStep(v);
        return;
    }
    if (tag < 0 || tag > 2)
        return;
    const int high = tag == 2 ? 511 : 4095;
    // A value out of range sends the stored one again.
    if (v < 0 || v > high)
        v = cd.Template.*field;
    cd.Template.*field = int16_t(v);
    cd.Status[1].*field = int16_t(v);
    QScrollBar* const bars[3] = {LLDScroll, ULDScroll, ZEROScroll};
    {
        // The edit sends the value itself; the bar only follows.
        const QSignalBlocker block(bars[tag]);
        bars[tag]->setValue(v);
    }
    cd.SetAdc(tag + 1);
}

void TMainForm::edtADCExit(int tag)
{
    // Leaving an edit shows the value in effect, also after a refused entry.
    const SpcStatus& t = ComData->Template;
    switch (tag) {
    case 0: edtLLD->setText(QString::number(t.Lld)); break;
    case 1: edtULD->setText(QString::number(t.Uld)); break;
    case 2: edtZERO->setText(QString::number(t.Zero)); break;
    case 4: edtStep->setText(QString::number(t.AdcStep)); break;
    default: break;
    }
}

void TMainForm::SetThreshold()
{
    TComData& cd = *ComData;
    if (cd.Template.Thresh <= 0)
        cd.Template.Thresh = 1000;
    const std::optional<QString> answer = mca::Prompts::instance().input(
        {QStringLiteral("THRESH 設定"), QStringLiteral("0-4095"), QString::number(cd.Template.Thresh)});
    if (!answer)
        return;
    const QString& text = *answer;
    bool digitsOnly = text.size() <= 8;
    for (QChar c : text)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    if (!digitsOnly) {
        mca::messageBeep(0);
        return;
    }
    // An empty answer stores 0 (the next prompt then proposes 1000).
    int v = text.isEmpty() ? 0 : text.toInt();
    if (v < 0 || v > 4095)
        v = 1000;
    cd.Template.Thresh = int16_t(v);
    cd.Status[1].Thresh = int16_t(v);
}

} // namespace kespa
