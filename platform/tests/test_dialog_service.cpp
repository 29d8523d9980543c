/*
 * Tests for the replaceable dialog service. A recording service installed by the fixture captures
 * each call and returns preset answers. Calls from a worker thread skip the service, are logged
 * and get negative answers. Installing nullptr brings back the default, which can itself be
 * replaced. The built-in default shows nothing and answers every box as if it were closed.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "platform/dialog_service.h"
#include "platform/log.h"

namespace {

class DialogServiceTest : public ::testing::Test {
  protected:
    // Installing in SetUp and restoring the previous service in TearDown keeps the later tests on
    // the built-in default they check for.
    void SetUp() override { previous = SetDialogService(&recorder); }
    void TearDown() override { SetDialogService(previous); }
    TrecordingDialogService recorder;
    IdialogService* previous = nullptr;
};

using Kind = TrecordingDialogService::Tkind;

TEST_F(DialogServiceTest, RecordsWhatWouldBeShownAndAnswersAsPreset) {
    ShowMessage("Hello");
    // Before SetAnswer, the recorder answers IDCANCEL for this box.
    EXPECT_EQ(ShowMessageBox("Save?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    recorder.SetAnswer(IDYES);
    EXPECT_EQ(ShowMessageBox("Save?", "Editor", MB_YESNOCANCEL), IDYES);
    EXPECT_FALSE(Confirm("Delete?", "Queue"));
    recorder.SetConfirmAnswer(true);
    EXPECT_TRUE(Confirm("Delete?", "Queue"));
    ShowError("Disk full", "Error");

    const auto& e = recorder.Entries();
    // One entry per call in call order, so the second box is e[2] and the second confirm e[4].
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].Kind, Kind::Message);
    EXPECT_EQ(e[0].Text, "Hello");
    EXPECT_EQ(e[1].Kind, Kind::MessageBox);
    EXPECT_EQ(e[1].Caption, "Editor");
    EXPECT_EQ(e[1].Flags, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(e[3].Kind, Kind::Confirm);
    EXPECT_EQ(e[5].Kind, Kind::Error);
    EXPECT_EQ(e[5].Caption, "Error");
}

TEST_F(DialogServiceTest, ApplicationErrorHasItsCaptionAndLayout) {
    ShowApplicationError(std::runtime_error("Bad value"), "Error Creating FList");
    ASSERT_EQ(recorder.Entries().size(), 1u);
    EXPECT_EQ(recorder.Entries()[0].Kind, Kind::Error);
    EXPECT_EQ(recorder.Entries()[0].Caption, "Application Error");
    EXPECT_EQ(recorder.Entries()[0].Text, "Error Creating FList:\r\n\r\nBad value");
}

TEST_F(DialogServiceTest, WorkerThreadCallsAreLoggedNeverShown) {
    QStringList log;
    TlogSink old = SetLogSink([&](const QString& m) { log << m; });
    recorder.SetAnswer(IDYES);
    recorder.SetConfirmAnswer(true);
    int yesNo = 0, okCancel = 0, ok = 0, abortRetry = 0;
    bool confirmed = true;
    // Joining before the checks makes every value the worker wrote visible here.
    std::thread([&] {
        ShowMessage("from a worker");
        yesNo = ShowMessageBox("q", "c", MB_YESNO);
        okCancel = ShowMessageBox("q", "c", MB_OKCANCEL);
        ok = ShowMessageBox("q", "c", MB_OK);
        abortRetry = ShowMessageBox("q", "c", MB_ABORTRETRYIGNORE);
        confirmed = Confirm("q", "c");
        ShowError("worker failed", "Error");
    }).join();
    SetLogSink(old);
    // The preset answers are ignored for the worker: each box gets its negative answer, for
    // example MB_OK gives IDOK and MB_ABORTRETRYIGNORE gives IDABORT.
    EXPECT_TRUE(recorder.Entries().empty());
    EXPECT_EQ(yesNo, IDNO);
    EXPECT_EQ(okCancel, IDCANCEL);
    EXPECT_EQ(ok, IDOK);
    EXPECT_EQ(abortRetry, IDABORT);
    EXPECT_FALSE(confirmed);
    // Seven lines, one for each call made in the worker.
    ASSERT_EQ(log.size(), 7);
    EXPECT_TRUE(log[0].contains("from a worker"));
    EXPECT_TRUE(log[6].contains("worker failed"));
}

TEST(DialogServiceInstall, NullRestoresTheDefaultService) {
    IdialogService* first = DialogService();
    // Holds only if no earlier test left a service installed; the fixture restores the previous
    // one.
    EXPECT_NE(dynamic_cast<TloggingDialogService*>(first), nullptr);
    TrecordingDialogService r;
    EXPECT_EQ(SetDialogService(&r), first);
    EXPECT_EQ(DialogService(), &r);
    EXPECT_EQ(SetDialogService(nullptr), &r);
    EXPECT_EQ(DialogService(), first);

    // A new default serves while nothing else is installed, and again once
    // the installed service is taken away.
    TrecordingDialogService fallback;
    // Returns the previous default, here the built-in logging service.
    EXPECT_EQ(SetDefaultDialogService(&fallback), first);
    EXPECT_EQ(DialogService(), &fallback);
    SetDialogService(&r);
    EXPECT_EQ(DialogService(), &r);
    EXPECT_EQ(SetDialogService(nullptr), &r);
    // With r taken away, calls reach the replaced default, not r and not the built-in one.
    ShowError("to the default", "Error");
    ASSERT_EQ(fallback.Entries().size(), 1u);
    EXPECT_EQ(fallback.Entries()[0].Text, "to the default");
    EXPECT_TRUE(r.Entries().empty());
    // Passing nullptr brings back the built-in default.
    EXPECT_EQ(SetDefaultDialogService(nullptr), &fallback);
    EXPECT_EQ(DialogService(), first);
}

// Without a widget service nothing is shown, even on the GUI thread: each
// text is logged and every box answers as if closed.
TEST(DialogServiceInstall, DefaultLogsAndAnswersNegatively) {
    // Relies on the earlier tests having restored the built-in default.
    ASSERT_NE(dynamic_cast<TloggingDialogService*>(DialogService()), nullptr);
    QStringList log;
    TlogSink old = SetLogSink([&](const QString& m) { log << m; });
    const struct {
        uint32_t flags;
        int answer;
    } boxes[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_YESNO, IDNO},
        {MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL},
    };
    for (const auto& b : boxes)
        EXPECT_EQ(ShowMessageBox("box text", "Box", b.flags), b.answer) << b.flags;
    EXPECT_FALSE(Confirm("Delete?", "Queue"));
    ShowError("Disk full", "Error");
    ShowMessage("Hello");
    SetLogSink(old);
    // Nine lines: the six boxes, then the confirm, the error and the message, in call order.
    ASSERT_EQ(log.size(), 9);
    EXPECT_TRUE(log[0].contains("Box") && log[0].contains("box text"));
    EXPECT_TRUE(log[6].contains("Queue") && log[6].contains("Delete?"));
    EXPECT_TRUE(log[7].contains("Disk full"));
    EXPECT_TRUE(log[8].contains("Hello"));
}

}  // namespace
