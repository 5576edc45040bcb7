// Leaving a file whose edits were not saved — another file opened from File > Open, the
// recent files or a drop, or the window closed — asks whether to save them first: Save,
// Discard or Cancel. The saved state is the edit history's clean state.

#include <gtest/gtest.h>

#include <QFileDialog>

#include "AppTestSupport.h"
#include "app/Commands.h"
#include "app/EditHistory.h"

using namespace tarvonel;
using namespace tarvonel::test;

namespace {

std::string twelvePoints() { return v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 12); }

struct Leaving : Window {
    std::string other;
    std::string result;
    bool acceptSave = true;
    int saveDialogs = 0;

    Leaving() {
        other = write("other.raw", v3File(v3Header("GaAs 0", 0, 0, "0.2 0.15"), 9));
        EXPECT_TRUE(frame().openRawFile(other));
        EXPECT_TRUE(open("main.raw", twelvePoints()));
        result = (dir / "main.tn").string();
        // The Save As dialog names main.tn; the Open dialog picks the other file.
        onDialog = [this](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            if (!files) return int(QDialog::Rejected);
            if (files->acceptMode() == QFileDialog::AcceptSave) {
                ++saveDialogs;
                if (!acceptSave) return int(QDialog::Rejected);
                files->selectFile(QString::fromStdString(result));
            } else {
                files->selectFile(QString::fromStdString(other));
            }
            static_cast<QDialog&>(d).accept();
            return d.result();
        };
    }

    // Hides the current point: one step.
    void edit() { ASSERT_TRUE(frame().runCommand(cmd::PointHide)); }
    bool onOtherFile() { return frame().windowTitle() == "Reprocessing [other.raw]"; }
    bool saved() { return std::filesystem::exists(result) && std::filesystem::file_size(result) > 0; }
};

// The ways out of the open file; each returns whether it left it.
struct Way {
    const char* name;
    std::function<bool(Leaving&)> leave;
};
const Way kWays[] = {
    {"File > Open", [](Leaving& w) { return w.frame().runCommand(cmd::FileOpen) && w.onOtherFile(); }},
    {"recent file",
     [](Leaving& w) {
         EXPECT_EQ(w.frame().recentFiles().value(1).toStdString(), w.other);
         w.frame().openRecentFile(1);
         return w.onOtherFile();
     }},
    {"drop", [](Leaving& w) { w.frame().dropFiles({QString::fromStdString(w.other)}); return w.onOtherFile(); }},
    {"close", [](Leaving& w) { return w.frame().close(); }},
};

} // namespace

TEST(UnsavedEdits, LeavingAFileAsksOnlyAfterEditsAndDoesWhatTheAnswerSays) {
    struct Case {
        const char* name;
        int edits;      // points hidden
        int undos;
        SaveAnswer answer;
        bool acceptSave;  // the Save As dialog is accepted
        bool asked, leaves, saves;
    };
    const Case cases[] = {
        {"unchanged", 0, 0, SaveAnswer::Cancel, true, false, true, false},
        {"undone to the saved state", 2, 2, SaveAnswer::Cancel, true, false, true, false},
        {"cancel", 1, 0, SaveAnswer::Cancel, true, true, false, false},
        {"an edit left after an undo, cancel", 2, 1, SaveAnswer::Cancel, true, true, false, false},
        {"discard", 1, 0, SaveAnswer::Discard, true, true, true, false},
        {"save", 1, 0, SaveAnswer::Save, true, true, true, true},
        {"save, but the Save As dialog cancelled", 1, 0, SaveAnswer::Save, false, true, false, false},
    };
    for (const Way& way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            Leaving w;
            for (int k = 0; k < c.edits; ++k) {
                w.edit();
                w.frame().runCommand(cmd::PreviousPoint);
            }
            for (int k = 0; k < c.undos; ++k) w.frame().runCommand(cmd::Undo);
            const std::int32_t visible = w.session().data.visibleCount;
            w.sink.answer = c.answer;
            w.acceptSave = c.acceptSave;

            EXPECT_EQ(way.leave(w), c.leaves);
            ASSERT_EQ(w.sink.questions.size(), c.asked ? 1u : 0u);
            if (c.asked) {
                EXPECT_EQ(w.sink.questions[0].caption, "Tarvonel");
                EXPECT_NE(w.sink.questions[0].text.find("main.raw"), std::string::npos) << w.sink.questions[0].text;
            }
            EXPECT_EQ(w.saved(), c.saves);
            EXPECT_EQ(w.saveDialogs, c.answer == SaveAnswer::Save && c.asked ? 1 : 0);
            EXPECT_TRUE(w.sink.messages.empty());
            if (!c.leaves) {
                // Everything as it was: the file, its edits and their history.
                EXPECT_EQ(w.frame().windowTitle(), "Reprocessing [main.raw]");
                EXPECT_EQ(w.session().data.visibleCount, visible);
                EXPECT_TRUE(w.frame().history().stack().canUndo());
            }
        }
    }
}

TEST(UnsavedEdits, TheSavedStateIsWhatSaveAsLastWrote) {
    Leaving w;
    w.sink.answer = SaveAnswer::Cancel;
    w.edit();
    ASSERT_TRUE(w.frame().runCommand(cmd::SaveAs));
    ASSERT_TRUE(w.saved());
    EXPECT_TRUE(w.frame().history().stack().isClean());
    // Another edit is unsaved again; undone, the file is as saved.
    w.frame().runCommand(cmd::PreviousPoint);
    w.edit();
    EXPECT_FALSE(w.frame().runCommand(cmd::FileOpen) && w.onOtherFile());
    EXPECT_EQ(w.sink.questions.size(), 1u);
    w.frame().runCommand(cmd::Undo);
    w.frame().dropFiles({QString::fromStdString(w.other)});
    EXPECT_EQ(w.sink.questions.size(), 1u);
    EXPECT_TRUE(w.onOtherFile());

    // Before the save's state counts as unsaved too.
    Leaving back;
    back.sink.answer = SaveAnswer::Cancel;
    back.edit();
    ASSERT_TRUE(back.frame().runCommand(cmd::SaveAs));
    back.frame().runCommand(cmd::Undo);
    EXPECT_FALSE(back.frame().close());
    EXPECT_EQ(back.sink.questions.size(), 1u);
    // Reset throws the edits away: nothing left to save. A dropped file that is not a
    // .raw file leaves nothing, so it asks nothing.
    back.frame().runCommand(cmd::Reset);
    back.frame().dropFiles({QStringLiteral("notes.txt")});
    EXPECT_EQ(back.sink.questions.size(), 1u);
    ASSERT_EQ(back.sink.messages.size(), 1u);
    EXPECT_EQ(back.sink.messages[0].caption, "Drop Error");
    EXPECT_TRUE(back.frame().close());
    EXPECT_EQ(back.sink.questions.size(), 1u);
}
