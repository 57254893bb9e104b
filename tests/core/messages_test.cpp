// Questions and notices: the box each style shows and how its answers map.
#include "core/comdata.h"
#include "tests/support/scripted_prompts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

using kespa::TComData;
using mca::MsgAnswer;
using mca::MsgButtons;
using mca::MsgIcon;

namespace {

// The fixture is built anew for each test, so style and scripted answers start afresh. last()
// needs a message shown beforehand, since back() on an empty list is undefined.
struct Messages : ::testing::Test {
    std::unique_ptr<TComData> d = std::make_unique<TComData>();
    testsupport::ScriptedPrompts prompts;
    const mca::MessageRequest& last() const { return prompts.messages().back(); }
};

TEST_F(Messages, OsDetectionGivesTheStandardBoxes)
{
    EXPECT_EQ(d->MsgStyle, 0); // before detection as well
    // Another value is set first, so the 0 checked afterwards must have come from DetectOS().
    d->MsgStyle = -1;
    EXPECT_EQ(d->DetectOS(), 0);
    EXPECT_EQ(d->MsgStyle, 0);
}

TEST_F(Messages, KindLettersChooseTheIcon)
{
    // Letters work in either case, and 's' gives the same icon as 'E'. The icon of 'x' depends on
    // the style: a warning in style 0, a question in style 1.
    const struct { char kind; MsgIcon box, dialog; } kinds[] = {
        {'E', MsgIcon::Critical, MsgIcon::Critical},       {'s', MsgIcon::Critical, MsgIcon::Critical},
        {'i', MsgIcon::Information, MsgIcon::Information}, {'W', MsgIcon::Warning, MsgIcon::Warning},
        {'x', MsgIcon::Warning, MsgIcon::Question},        {'X', MsgIcon::Warning, MsgIcon::Question},
    };
    for (const auto& k : kinds) {
        d->MsgStyle = 0;
        prompts.answerMessage(MsgAnswer::Ok);
        d->ShowMsg("text", "caption", k.kind);
        EXPECT_EQ(last().icon, k.box) << k.kind;
        d->MsgStyle = 1;
        prompts.answerMessage(MsgAnswer::Yes);
        d->ShowMsg("text", "caption", k.kind);
        EXPECT_EQ(last().icon, k.dialog) << k.kind;
    }
    // Six kinds in two styles use up twelve answers; one left over would mean a call that showed
    // no box.
    EXPECT_TRUE(prompts.done());
}

TEST_F(Messages, StandardBoxes)
{
    prompts.answerMessage(MsgAnswer::Ok);
    d->ShowMsg("The error occurred!", "Open Inf. File write", 'e');
    EXPECT_EQ(last().title, "Open Inf. File write");
    EXPECT_EQ(last().text, "The error occurred!");
    EXPECT_EQ(last().buttons, MsgButtons::Ok);

    // Answers are used in the order queued: the first question gets Ok and returns true, the
    // second gets Cancel and returns false.
    prompts.answerMessage(MsgAnswer::Ok);
    prompts.answerMessage(MsgAnswer::Cancel);
    EXPECT_TRUE(d->AskYesNo("Overwrite?", "Save", 'X'));
    EXPECT_EQ(last().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(last().title, "Save");
    EXPECT_FALSE(d->AskYesNo("Overwrite?", "Save", 'X'));

    // Ok is not among this box's buttons; as an answer it counts like No and gives 0.
    const struct { MsgAnswer answer; int32_t result; } answers[] = {
        {MsgAnswer::Yes, 1}, {MsgAnswer::No, 0}, {MsgAnswer::Cancel, -1}, {MsgAnswer::Ok, 0}};
    for (const auto& a : answers) {
        prompts.answerMessage(a.answer);
        EXPECT_EQ(d->AskYesNoCancel("Save changes?", "Job", 'w'), a.result);
        EXPECT_EQ(last().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(last().text, "Save changes?");
    }
}

TEST_F(Messages, DialogStyleJoinsCaptionAndText)
{
    d->MsgStyle = 1;
    prompts.answerMessage(MsgAnswer::Yes);
    EXPECT_EQ(d->AskYesNoCancel("Save changes?", "Job", 'I'), 1);
    // The caption moves into the text because the title is the application name here. Questions
    // put their text first and the caption after a blank line; ShowMsg() joins them the other way
    // round.
    EXPECT_EQ(last().text, "Save changes?\n\nJob");
    EXPECT_EQ(last().title, QCoreApplication::applicationName());
    prompts.answerMessage(MsgAnswer::Ok); // anything but Yes or Cancel
    EXPECT_EQ(d->AskYesNoCancel("Save changes?", "Job", 'I'), 0);
    prompts.answerMessage(MsgAnswer::Cancel);
    EXPECT_EQ(d->AskYesNoCancel("Save changes?", "Job", 'I'), -1);

    prompts.answerMessage(MsgAnswer::Yes);
    prompts.answerMessage(MsgAnswer::No);
    EXPECT_TRUE(d->AskYesNo("Overwrite?", "Save", 'w'));
    EXPECT_EQ(last().buttons, MsgButtons::YesNo);
    EXPECT_EQ(last().text, "Overwrite?\n\nSave");
    EXPECT_FALSE(d->AskYesNo("Overwrite?", "Save", 'w'));

    prompts.answerMessage(MsgAnswer::Yes);
    d->ShowMsg("The error occurred!", "Open Inf. File load", 'E');
    EXPECT_EQ(last().text, "Open Inf. File load\n\nThe error occurred!"); // caption first
    EXPECT_EQ(last().buttons, MsgButtons::Yes);
}

TEST_F(Messages, UnknownKindOrNoStyleShowsNothing)
{
    // No answers are queued, since no box may appear. An unknown letter gives 0, the same as No,
    // while style -1 gives -1, the same as Cancel. AskYesNo() returns false in both cases, so its
    // caller cannot tell them apart.
    for (int style : {0, 1}) {
        d->MsgStyle = style;
        EXPECT_EQ(d->AskYesNoCancel("t", "c", 'Q'), 0) << style;
        EXPECT_FALSE(d->AskYesNo("t", "c", 'q')) << style;
        d->ShowMsg("t", "c", '\0');
    }
    d->MsgStyle = -1;
    EXPECT_EQ(d->AskYesNoCancel("t", "c", 'E'), -1);
    EXPECT_FALSE(d->AskYesNo("t", "c", 'E'));
    d->ShowMsg("t", "c", 'E');
    EXPECT_TRUE(prompts.messages().empty());
}

} // namespace
